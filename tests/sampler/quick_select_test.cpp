#include "sampler/quick_select.h"

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "sampler/sampler.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/window.h"

namespace vc::sampler {
namespace {
namespace hl = ui::headless;

class QuickSelectTest : public testing::SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    LoadQuickSelectSamplerBankDefaults();
    Put("MyBank.xml", "<samplerbank>\n</samplerbank>\n");
  }
  static std::vector<std::string> Values() {
    std::vector<std::string> out;
    for (const auto& s : core::G().QuickSelectSamplerBanks.Get()) out.push_back(s.value);
    return out;
  }
};

TEST_F(QuickSelectTest, ReturnAssignsTheChosenBankToTheSelectedSlot) {
  auto expected = Values();
  hl::QueueKey(13);  // no row selected: the chooser opens, its choice is dropped
  hl::QueueSet(kChooserList, "0");
  hl::QueueKey(13);
  hl::QueueSet(kQuickSelectList, "10");  // the row of key 10
  hl::QueueKey(13);                      // the chooser left without a choice
  hl::QueueKey(27);
  hl::QueueKey(13);
  hl::QueueSet(kChooserList, "0");
  hl::QueueKey(13);
  hl::QueueKey(27);
  QuickSelectSamplerBankWindow();
  expected[9] = "MyBank";
  EXPECT_EQ(Values(), expected);
  EXPECT_EQ(core::G().QuickSelectSamplerBanks.Get()[9].id, "SamplerBankQS0");
  const auto fills = LoggedFills(kQuickSelectList);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0][0], "1\nAUDIO FX");
  EXPECT_EQ(fills[1][9], "10\nMyBank");
  EXPECT_TRUE(LoggedTitle(kQuickSelectWindow, "Quick Select Sampler Bank Manager"));
}

// A bank whose name holds one kind of quote is taken (the keyboard map quotes it with the other);
// one with both kinds, or a backquote, could be selected by no key: refused, saying so.
TEST_F(QuickSelectTest, NamesNoScriptStringCanHoldAreRefused) {
  const char* banks[] = {"DJ's bank", "It's \"mine\""};
  for (const char* bank : banks) Put(std::string(bank) + ".xml", "<samplerbank>\n</samplerbank>\n");
  for (const bool taken : {true, false}) {
    const std::string bank = banks[taken ? 0 : 1];
    SCOPED_TRACE(bank);
    auto expected = Values();
    if (taken) expected[0] = bank;
    hl::Reset();
    hl::QueueSet(kQuickSelectList, "1");
    hl::QueueKey(13);
    hl::QueueSet(kChooserList, bank + " : (0 " + lang::Text("LangSamplerBankSamples") + ")");
    hl::QueueKey(13);
    hl::QueueKey(27);
    QuickSelectSamplerBankWindow();
    EXPECT_EQ(Values(), expected);
    std::vector<std::string> messages;
    for (const auto& b : hl::Boxes())
      if (b.kind == "message") messages.push_back(b.text);
    if (taken) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], lang::ReplaceAll(lang::Text("LangQuickSelectSamplerNameRefused"), "@@", bank));
    }
  }
}

TEST_F(QuickSelectTest, HelpHasNoParentAndTheEditorGoesOn) {
  const auto before = Values();
  hl::QueueKey(378);
  hl::QueueKey(27);  // closes the text window
  hl::QueueKey(27);  // leaves the editor
  QuickSelectSamplerBankWindow();
  EXPECT_EQ(Values(), before);
  EXPECT_EQ(hl::PendingSteps(), 0u);
  const std::string log = testing::ReadAll(ui_log);
  EXPECT_NE(log.find("\"window\":876,\"title\":\"Help\",\"parent\":0"), std::string::npos) << log;
}

}  // namespace
}  // namespace vc::sampler
