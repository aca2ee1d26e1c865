// The bet and back-test windows made together, as the main window's menu opens them.
#include "window/more_windows.h"

#include "window/form_backtest.h"
#include "window/form_bets.h"

namespace {

class BetsAndBacktest : public MoreWindows {
  public:
    explicit BetsAndBacktest(UiOps& ui) : ui_(ui) {}

    void OpenBets(std::string_view line) override {
        if (!bets_) bets_ = std::make_unique<Form_Bets>(ui_.OpenWindow(kFormBets));
        bets_->Open(line);
    }

    void OpenBacktest() override {
        if (!backtest_) {
            backtest_ = std::make_unique<Form_Backtest>(
                ui_.OpenWindow(kFormBacktest), [this] { return bets_ ? bets_->PlanForBacktest() : std::string(); });
        }
        backtest_->Open();
    }

  private:
    UiOps& ui_;
    std::unique_ptr<Form_Bets> bets_;          // made when the bet window first opens
    std::unique_ptr<Form_Backtest> backtest_;  // made when the back-test window first opens
};

}  // namespace

std::unique_ptr<MoreWindows> LinkedMoreWindows(UiOps& ui) { return std::make_unique<BetsAndBacktest>(ui); }
