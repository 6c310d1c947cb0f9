#pragma once
// UpgradeState: one upgrade the upgrade screen sells (Power or Speed). The level lives only in
// the settings store and is read afresh by every operation; the price grows linearly with it.

#include <string>

#include "engine/core/ref.h"
#include "framework/core/base.h"

namespace Quarrix {

class UpgradeState {
 public:
  // tab: the screen element of this upgrade's tab.
  explicit UpgradeState(Orlix::Core::Base* tabElement) : tab(tabElement) {}
  virtual ~UpgradeState() = default;

  Orlix::Core::Base* GetTab() const { return tab.get(); }

  virtual std::string GetTabName() = 0;
  virtual std::string GetCurrentAbilityValueText() = 0;
  virtual int GetNextPrice() = 0;
  // Strictly more coins stored than the next price.
  virtual bool CanUpgrade();
  // Spends the next price and raises UpgradeSucceed; affordability is the caller's test.
  virtual void Upgrade();

 protected:
  engine::Ref<Orlix::Core::Base> tab;
};

class UpgradeStatePower : public UpgradeState {
 public:
  using UpgradeState::UpgradeState;
  std::string GetTabName() override { return "Power"; }
  std::string GetCurrentAbilityValueText() override;
  int GetNextPrice() override;
  void Upgrade() override;
};

class UpgradeStateSpeed : public UpgradeState {
 public:
  using UpgradeState::UpgradeState;
  std::string GetTabName() override { return "Speed"; }
  std::string GetCurrentAbilityValueText() override;
  int GetNextPrice() override;
  void Upgrade() override;
};

}  // namespace Quarrix
