#pragma once
// What the search box may do with the main window's entry grid: read the
// rows it searches, read and move the current cell, mark whole rows or
// single cells, give the grid the focus, and lock the commands that would
// replace or change the list while a search is open.

class EntryGridModel;

class GridCursor {
 public:
  // The rows as the grid shows them (nullptr before the grid has a model).
  virtual const EntryGridModel* SearchedRows() const = 0;
  // The current cell's model row and column (-1 when there is none).
  virtual int CurrentRow() const = 0;
  virtual int CurrentColumn() const = 0;
  // Makes (row, column) the current cell and selects as a plain click
  // would; a row outside the grid is ignored.
  virtual void MoveCurrentCell(int row, int column) = 0;
  // A selection takes whole rows (true) or single cells.
  virtual void SelectWholeRows(bool on) = 0;
  // Activates the grid's window and gives the grid the keyboard focus.
  virtual void FocusGrid() = 0;
  // Turns the commands that the open search box locks off (true) or on.
  virtual void LockListCommands(bool locked) = 0;

 protected:
  GridCursor() = default;
  GridCursor(const GridCursor&) = default;
  GridCursor& operator=(const GridCursor&) = default;
  ~GridCursor() = default;
};
