import { startServer, openBrowser, firstFrame, state, waitForScene, tap, locate, frames } from './page.mjs';
const { server, url } = await startServer();
const fps = async (page, ms = 5000) => { const f0 = await frames(page), t0 = Date.now(); await page.waitForTimeout(ms); return ((await frames(page)) - f0) / ((Date.now() - t0) / 1000); };
{ // loading bar under a slow network
  const { page, close } = await openBrowser();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 50, downloadThroughput: 1.5e6 / 8 * 8 / 8 * 4, uploadThroughput: 1e6 });
  await page.goto(url);
  await page.waitForFunction(() => { const w = parseFloat(document.getElementById('fill').style.width); return w > 20 && w < 90; }, null, { timeout: 60000 });
  console.log('bar', await page.evaluate(() => document.getElementById('fill').style.width));
  await page.screenshot({ path: '/tmp/webdbg/p-loading.png' });
  await page.waitForFunction(() => window.Module && Module.arcadePage && Module.arcadePage.frames > 0, null, { timeout: 120000 });
  console.log('slow first frame', await page.evaluate(() => Module.arcadePage.firstFrameMs));
  await close();
}
for (const [name, args, script] of [['nowebgl', ['--disable-webgl', '--disable-3d-apis'], null], ['nowasm', [], () => { delete window.WebAssembly; }]]) {
  const { page, close } = await openBrowser({ args });
  if (script) await page.addInitScript(script);
  await page.goto(url); await page.waitForTimeout(1500);
  await page.screenshot({ path: `/tmp/webdbg/p-${name}.png` });
  await close();
}
{
  const { page, close } = await openBrowser({ viewport: { width: 1200, height: 700 } });
  await firstFrame(page, url); await page.waitForTimeout(500);
  await page.screenshot({ path: '/tmp/webdbg/p-landscape.png' });
  await close();
}
{
  const { page, errors, close } = await openBrowser();
  const t = [];
  for (let i = 0; i < 3; ++i) { await firstFrame(page, url); t.push(await page.evaluate(() => Module.arcadePage.firstFrameMs)); }
  console.log('first frame ms', t.map((v) => v.toFixed(0)).join(' '));
  console.log('launcher fps', (await fps(page)).toFixed(1));
  await tap(page, 'Canvas/StoneShooterButton'); await waitForScene(page, 'StoneShooter');
  const hint = await locate(page, 'Canvas/Menu/FingerBase');
  await page.mouse.move(hint.x, hint.y); await page.mouse.down();
  console.log('shooter fps (playing)', (await fps(page, 3000)).toFixed(1));
  await page.screenshot({ path: '/tmp/webdbg/p-shooter.png' });
  await page.mouse.up();
  await page.keyboard.press('Escape'); await waitForScene(page, 'Launcher');
  await tap(page, 'Canvas/CampaignButton'); await waitForScene(page, 'ZURA - dazevuz');
  await tap(page, 'Canvas/Pages/Start page/Continue'); await waitForScene(page, 'Main');
  await page.waitForTimeout(1000);
  console.log('battle fps', (await fps(page)).toFixed(1));
  await page.screenshot({ path: '/tmp/webdbg/p-battle.png' });
  console.log('errors', errors);
  await close();
}
server.close();
