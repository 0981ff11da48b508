/*
 * Holds the one table that ties each ProgramSettings field to the dialog control or controls that
 * show it, with its control kind, its tab and what a tab reset does with it. The dialog walks this
 * table to load its controls, to take values back on "OK" and to reset a tab. ControlName looks a
 * field up in the same table, and TabResetValues supplies the values a reset shows.
 */
#include "workbench/ui/settingsdialog_controls.h"

#include "platform/core/systeminfo.h"

namespace settingsdialog {

namespace {

using PS = ProgramSettings;
using K = ControlKind;

// The read-out size that a tab reset shows in place of the fixed value.
constexpr int64_t kTabResetReadOutKb = 25;

}  // namespace

// The table is built on the first call and then returned by reference. Rows that leave out the
// reset rule get kFixedValue, and rows that leave out the checked value store 1 when checked. The
// two tab-visibility check boxes instead store kWorkshopTabShown or kServiceTabShown. Changing the
// row order changes the order in which "OK" takes the values.
const std::vector<SettingControl>& SettingControls() {
  static const std::vector<SettingControl> kControls = {
      {&PS::PortName, K::kPort, {"SerComboBox1"}, kTabGeneral},
      {&PS::SystemInfoReadCount, K::kSlider, {"TrackBar4"}, kTabGeneral},
      {&PS::DataDirectory, K::kFolder, {"DirectoryListBox1"}, kTabGeneral, TabReset::kFixedValueAtOnce},
      {&PS::MaxPrintPages, K::kSpin, {"SpinEdit1"}, kTabGeneral},
      {&PS::ReadOutSizeDelay, K::kSlider, {"TrackBar1"}, kTabService},
      {&PS::SystemInfoDelay, K::kSlider, {"TrackBar2"}, kTabService},
      {&PS::CommandDelay, K::kSlider, {"TrackBar3"}, kTabService},
      {&PS::ListColor, K::kColor, {"Panel1"}, kTabGeneral},
      {&PS::FlatButtons, K::kCheck, {"CheckBox1"}, kTabGeneral},
      {&PS::OldestFirst, K::kCheck, {"CheckBox2"}, kTabGeneral},
      {&PS::ShowWorkshopTab, K::kCheck, {"CheckBox3"}, kTabWorkshop, TabReset::kFixedValue, kWorkshopTabShown},
      {&PS::MailAuth, K::kCheck, {"CheckBox4"}, kTabMail},
      {&PS::MailSendType, K::kCheck, {"CheckBox5"}, kTabGeneral},
      {&PS::MailBodyType, K::kCheck, {"CheckBox6"}, kTabGeneral},
      {&PS::HidePreFaultStatus, K::kCheck, {"CheckBox7"}, kTabGeneral},
      {&PS::HideMonitorSwitching, K::kCheck, {"CheckBox8"}, kTabWorkshop},
      {&PS::HideGreenWaveInputs, K::kCheck, {"CheckBox9"}, kTabGeneral},
      {&PS::ShowFaultyRecords, K::kCheck, {"CheckBox10"}, kTabWorkshop},
      {&PS::DefaultFilterIndex, K::kItemIndex, {"ComboBox2"}, kTabGeneral},
      {&PS::HideCardNumber, K::kCheck, {"CheckBox11"}, kTabGeneral},
      {&PS::ShowLogByteCount, K::kCheck, {"CheckBox12"}, kTabService},
      {&PS::ShowServiceTab, K::kCheck, {"CheckBox13"}, kTabService, TabReset::kFixedValue, kServiceTabShown},
      {&PS::ShowSystemInfoReply, K::kCheck, {"CheckBox14"}, kTabService},
      {&PS::HideFailureStatus, K::kCheck, {"CheckBox15"}, kTabGeneral},
      {&PS::ShowEventNumber, K::kCheck, {"CheckBox16"}, kTabWorkshop},
      {&PS::HideLampTestCardLogic, K::kCheck, {"CheckBox17"}, kTabGeneral},
      {&PS::HideLampTestGroupLogic, K::kCheck, {"CheckBox18"}, kTabGeneral},
      {&PS::HideLampTestSkippedChecks, K::kCheck, {"CheckBox19"}, kTabGeneral},
      {&PS::HideLampTestUncheckedMonitors, K::kCheck, {"CheckBox20"}, kTabGeneral},
      {&PS::HideTerminalEntries, K::kCheck, {"CheckBox21"}, kTabGeneral},
      {&PS::AskPrintLegend, K::kCheck, {"CheckBox22"}, kTabWorkshop},
      {&PS::ExtendedTelegramView, K::kCheck, {"CheckBox23"}, kTabWorkshop, TabReset::kKept},
      // After a reset neither sending choice is checked, so "OK" stores 1.
      {&PS::MailClientType,
       K::kSendingChoice,
       {"RadioButton1", "RadioButton2"},
       kTabGeneral,
       TabReset::kNothingChecked},
      {&PS::ScreenSize, K::kRowChoice, {"RadioButton3", "RadioButton4", "RadioButton5"}, kTabGeneral},
      {&PS::SenderName, K::kText, {"LabeledEdit1"}, kTabMail},
      {&PS::SenderCompany, K::kText, {"LabeledEdit2"}, kTabMail},
      {&PS::SenderPhone, K::kText, {"LabeledEdit3"}, kTabMail},
      {&PS::SenderFax, K::kText, {"LabeledEdit4"}, kTabMail},
      {&PS::SenderEmail, K::kText, {"LabeledEdit5"}, kTabMail},
      {&PS::MailProvider, K::kItemIndex, {"ComboBox1"}, kTabMail},
      {&PS::MailServer, K::kText, {"Edit1"}, kTabMail},
      {&PS::MailPort, K::kNumberText, {"LabeledEdit6"}, kTabMail},
      {&PS::MailUserId, K::kText, {"LabeledEdit7"}, kTabMail},
      {&PS::ServiceMailAddress, K::kText, {"LabeledEdit8"}, kTabMail},
      {&PS::MailPassword, K::kText, {"LabeledEdit9"}, kTabMail},
      {&PS::ReadOutLimitKb, K::kReadOutSize, {"ComboBox3"}, kTabGeneral},
  };
  return kControls;
}

// Linear search; the variant comparison matches only when both hold the same alternative and the
// same member pointer. For radio rows it returns the first button's name, e.g. "RadioButton1" for
// MailClientType.
QString ControlName(const SettingField& setting) {
  for (const SettingControl& c : SettingControls())
    if (c.setting == setting) return QString::fromLatin1(c.objectNames[0]);
  return QString();
}

ProgramSettings TabResetValues() {
  // The current directory is read on every call, so the reset data folder follows any directory
  // change made since start.
  SettingsLoadContext ctx;
  ctx.currentDirectory = GetCurrentDirectoryPath();
  ProgramSettings values = FixedSettingValues(ctx);
  // This overrides only the read-out limit; every other field keeps its fixed value.
  values.ReadOutLimitKb = kTabResetReadOutKb;
  return values;
}

}  // namespace settingsdialog
