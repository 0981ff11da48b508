#pragma once
// The companion windows of one run, created by the program object after the
// main window and freed before it. The main window shows them through these
// typed pointers.

class AboutBox;
class AllRedInfoWindow;
class ConfirmationDialog;
class FileInfoSheetLayout;
class FileInfoWindow;
class FrontPageLayout;
class GroupStateLegendWindow;
class HardwareInfoWindow;
class ListPageLayout;
class MarkedRowsStaging;
class MemoryViewWindow;
class MonitorStatusWindow;
class PasswordDialog;
class ReadOutWindow;
class SearchWindow;
class ServiceTerminalWindow;
class SettingsDialog;
class TtlInfoWindow;

struct ProgramWindows {
  AboutBox* aboutBox = nullptr;
  SettingsDialog* settingsDialog = nullptr;
  MemoryViewWindow* memoryView = nullptr;
  ListPageLayout* listPageLayout = nullptr;
  MarkedRowsStaging* markedRowsStaging = nullptr;
  HardwareInfoWindow* hardwareInfoWindow = nullptr;
  ReadOutWindow* readOutWindow = nullptr;
  SearchWindow* searchWindow = nullptr;
  GroupStateLegendWindow* groupStateLegend = nullptr;
  ServiceTerminalWindow* serviceTerminal = nullptr;
  TtlInfoWindow* ttlInfoWindow = nullptr;
  FileInfoWindow* fileInfoWindow = nullptr;
  FileInfoSheetLayout* fileInfoSheet = nullptr;
  ConfirmationDialog* confirmationDialog = nullptr;
  PasswordDialog* passwordDialog = nullptr;
  MonitorStatusWindow* monitorStatusWindow = nullptr;
  FrontPageLayout* frontPageLayout = nullptr;
  AllRedInfoWindow* allRedInfoWindow = nullptr;
};
