// The same headless runs, built natively and for the web (under node), print the same report:
// both games and the launcher, over several seeds. Only resident memory differs by platform.
// And the standard library's stand-ins (engine/std_compat.h) write what g++'s library writes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

const native = process.env.ARCADE_NATIVE;
const web = process.env.ARCADE_WEB_NODE;
if (!native || !web) throw new Error('ARCADE_NATIVE and ARCADE_WEB_NODE name the two builds of arcade');

function report(command, args) {
  const out = execFileSync(command[0], [...command.slice(1), ...args], { encoding: 'utf8', maxBuffer: 64 << 20 });
  const r = JSON.parse(out.trim().split('\n').pop());
  delete r.residentKiB;
  return r;
}

const runs = [
  { scene: 'StoneShooter', seed: 1, frames: 3600 },
  { scene: 'StoneShooter', seed: 42, frames: 3600 },
  { scene: 'Main', seed: 1, frames: 3600 },
  { scene: 'Main', seed: 42, frames: 3600 },
  { scene: 'Launcher', seed: 5, frames: 1200 },
];

for (const { scene, seed, frames } of runs) {
  test(`${scene}, seed ${seed}, ${frames} frames: the web build reports what the native one does`, () => {
    const args = ['--headless', '--autoplay', '--memory-store', '--scene', scene, '--seed', String(seed),
      '--frames', String(frames), '--report', 'json'];
    const expected = report([native], args);
    const got = report(['/usr/bin/node', '--no-experimental-fetch', web], args);
    assert.equal(got.scene, expected.scene);
    assert.equal(expected.frames, frames, 'the native run ran every frame');
    assert.ok(expected.games || expected.levels, 'a bot played a game');
    assert.deepEqual(got, expected);
  });
}

test('the web build\'s stand-ins for the standard library write what the native library does', () => {
  const nativeCompat = process.env.ARCADE_NATIVE_COMPAT, webCompat = process.env.ARCADE_WEB_COMPAT;
  assert.ok(nativeCompat && webCompat, 'ARCADE_NATIVE_COMPAT and ARCADE_WEB_COMPAT name the two builds of std_compat_check');
  const expected = execFileSync(nativeCompat, { encoding: 'utf8' });
  const got = execFileSync('/usr/bin/node', ['--no-experimental-fetch', webCompat], { encoding: 'utf8' });
  assert.match(expected, /^hash [0-9a-f]{16}$/m);
  assert.equal(got, expected);
});
