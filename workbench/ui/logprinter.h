#pragma once
// Printing the log: the whole list or the marked rows as sheets of the
// list-page layout, with the front page (legend and file information) in
// front when wanted, on the printer chosen in the print dialog. Every box
// goes through the dialog service.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/uiservices.h"
#include "workbench/core/printplan.h"
#include "workbench/core/programinfo.h"

struct ProgramState;
class LogDocument;
class QWidget;
class FrontPageLayout;
class ListPageLayout;
class MarkedRowsStaging;
class PrintTarget;

class LogPrinter : private UsesDialogs {
 public:
  // The text of a cell of the rows a run prints, as the grid shows it
  // (row 1-based, column 0 to 8).
  using CellText = std::function<QString(int row, int column)>;

  // `paper`: where the sheets go; `state`: the settings "Pages" and
  // "Dr_1_Page"; `texts`: the print title and the version; `log`: the log
  // printed. The layouts are filled and printed; the staging grid takes the
  // marked rows.
  LogPrinter(const UiServices& services, PrintTarget& paper, const ProgramState& state,
             const programinfo::ProgramTexts& texts, const LogDocument& log, FrontPageLayout& front,
             ListPageLayout& list, MarkedRowsStaging& staging);
  LogPrinter(const LogPrinter&) = delete;
  LogPrinter& operator=(const LogPrinter&) = delete;

  // Asks about the legend when the settings say so, then fills the front
  // page's fields. Prints nothing.
  void FillFrontPage(QWidget* parent);
  // "Alles drucken": `rows` listed rows (0 when the grid lists no entries),
  // each copy a whole set of sheets unless the dialog says otherwise.
  void PrintAll(int rows, const CellText& cell, QWidget* parent);
  // "Markierte Zeilen drucken": `listedRows` as above; `markedRows` the rows
  // to print, in grid order. The front page once, each list page as many
  // times in a row as copies were chosen, unless the dialog says otherwise.
  void PrintMarkedRows(int listedRows, const std::vector<int>& markedRows, const CellText& cell, QWidget* parent);
  // "Drucker einrichten": chooses the printer and copies; prints nothing.
  void SetUpPrinter(QWidget* parent);

  // The print dialog's number of copies, proposed to the next whole-list
  // print and the printer set-up. Every print dialog of the program leaves
  // its choice here.
  int Copies() const { return copies_; }
  void SetCopies(int copies) { copies_ = copies; }
  // List pages of the last print run, and the rows it staged from the
  // marking.
  int32_t PageCount() const { return pageCount_; }
  int32_t MarkedRowCount() const { return markedRowCount_; }

 private:
  void FillListHead(const QString& dateSeparator);
  bool AcceptPageLimit(bool markedRows, QWidget* parent);
  void PrintSheets(const std::vector<printplan::Sheet>& sheets, const printplan::CopyOrder& order,
                   const CellText& cell);

  PrintTarget& paper_;
  const ProgramState& st_;
  const programinfo::ProgramTexts texts_;
  const LogDocument& log_;
  FrontPageLayout& front_;
  ListPageLayout& list_;
  MarkedRowsStaging& staging_;
  int copies_ = 1;
  int32_t pageCount_ = 0;
  int32_t markedRowCount_ = 0;
  // Set by each print command: false when the user leaves the legend out.
  bool withFrontPage_ = true;
};
