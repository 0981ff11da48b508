#pragma once
// TSerTerminal: a character-cell terminal screen for one serial port.
//
// Bytes that the linked port receives (through the port's link, on the
// user-interface thread) pass through an escape-code object (VT100 / ANSI,
// VT52 or none) and land in a screen of Columns x Rows cells; keys typed
// into the control are sent to the port, with LocalEcho also shown on the
// screen. Bytes are Windows-1252 characters; they are drawn through cp1252.
//
// Positions count from 1: column X, row Y. The control is usable as soon as
// it is built: its cells and its escape-code object exist from the start.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serialport/core/serport.h"
#include "serialport/core/serportesc.h"

class DialogService;
class TCustomSerTerminal;

// One screen cell; Ch 0 marks an empty cell, which is never drawn.
struct TTermCell {
  char Ch = 0;
  QRgb FrontColor = 0;
  QRgb BackColor = 0;
  bool Underline = false;
  bool Bold = false;  // drawn heavier, whatever its colour
};

// The cells and the tab stops of a terminal, sized by the terminal's
// Columns and Rows at the last Init.
class TSerTermBuffer {
 public:
  explicit TSerTermBuffer(TCustomSerTerminal* owner) : owner_(owner) {}

  // Empty cells for the owner's present size; tab stops at 1, 9, 17, ...
  void Init();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Ready() const { return !cells_.empty(); }

  // Cells outside the buffer read empty and are not written.
  void SetChar(int x, int y, const TTermCell& cell);
  TTermCell GetChar(int x, int y) const;
  void ScrollUp();    // rows 2.. move up, the last row is emptied
  void ScrollDown();  // rows ..Rows-1 move down, the first row is emptied
  void EraseLineEnd(int x, int y);
  void EraseScreenEnd(int x, int y);  // from (x, y) to the end of the buffer
  void Fill(const TTermCell& cell);

  bool GetTab(int x) const;
  void SetTab(int x, bool flag);
  // The first column >= x, up to Columns, with a stop; 0 when none.
  int NextTab(int x) const;
  void ClearTabs();

 private:
  bool Inside(int x, int y) const { return x >= 1 && x <= columns_ && y >= 1 && y <= rows_; }
  TCustomSerTerminal* owner_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<TTermCell> cells_;
  std::vector<bool> tabs_;
};

enum TTermEmulation { teVT100orANSI, teVT52, teNone };
enum TTermCaret { tcBlock, tcUnderline, tcNone };
enum TArrowKeys { akTerminal, akWindows };
enum TTermScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TTermBorderStyle { bsNone, bsSingle };

struct TTermAttr {
  bool Bold = false;
  bool Underline = false;
  bool Invert = false;
};

class TCustomSerTerminal : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A port failure on a key goes to the error box of `dialogs`.
  explicit TCustomSerTerminal(DialogService& dialogs, QWidget* parent = nullptr);
  ~TCustomSerTerminal() override;

  // The font every new terminal starts with: "Fixedsys" (a monospace font
  // here), 9 points, white.
  static QFont DefaultFont();
  static QColor DefaultFontColor() { return Qt::white; }

  // --- properties
  TCustomSerPort* SerPort() const { return serPort_; }
  // Moves the link registration from the old port to the new one.
  void SetSerPort(TCustomSerPort* port);
  // The linked port is going away: forget it.
  void Notification(TCustomSerPort* port);
  bool Connected() const { return serPort_ && serPort_->Connected(); }
  void SetConnected(bool value);  // opens or closes the linked port

  int Columns() const { return columns_; }
  void SetColumns(int value);  // clamped to 2..256; empties the screen
  int Rows() const { return rows_; }
  void SetRows(int value);  // clamped to 2..100; empties the screen
  TTermEmulation Emulation() const { return emulation_; }
  void SetEmulation(TTermEmulation value);  // drops a half-received sequence
  TTermCaret Caret() const { return caret_; }
  void SetCaret(TTermCaret value);
  TArrowKeys ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(TArrowKeys value) { arrowKeys_ = value; }
  TTermScrollBars ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TTermScrollBars value);
  TTermBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TTermBorderStyle value);
  // Background of empty cells and of normal text.
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  // Text colour of bold characters.
  QColor AltColor() const { return altColor_; }
  void SetAltColor(const QColor& value) { altColor_ = value; }
  // Must be fixed pitch (another font falls back to the default font's
  // family); an underline is removed.
  QFont Font() const { return font_; }
  void SetFont(const QFont& value);
  // Colour of normal text.
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& value);
  bool LocalEcho() const { return localEcho_; }
  void SetLocalEcho(bool value) { localEcho_ = value; }
  bool SendLF() const { return sendLF_; }
  void SetSendLF(bool value) { sendLF_ = value; }
  bool AppendLF() const { return appendLF_; }
  void SetAppendLF(bool value) { appendLF_ = value; }
  // Stored only: received characters pass unchanged whatever its value.
  bool Force7Bit() const { return force7Bit_; }
  void SetForce7Bit(bool value) { force7Bit_ = value; }
  bool WrapLines() const { return wrapLines_; }
  void SetWrapLines(bool value) { wrapLines_ = value; }
  bool SmoothScroll() const { return smoothScroll_; }
  void SetSmoothScroll(bool value);
  bool WantTab() const { return wantTab_; }
  void SetWantTab(bool value) { wantTab_ = value; }

  // --- state
  QPoint CaretPos() const { return caretPos_; }
  QPoint SavedCaretPos() const { return savedCaretPos_; }
  QPoint TopLeft() const { return topLeft_; }
  TTermAttr TermAttr() const { return termAttr_; }
  bool TermMode() const { return termMode_; }
  int FontWidth() const { return fontWidth_; }
  int FontHeight() const { return fontHeight_; }
  TSerTermBuffer& Buffer() { return buffer_; }
  const TSerTermBuffer& Buffer() const { return buffer_; }
  TEscapeCodes* EscapeCodes() const { return escapeCodes_.get(); }
  TSerLink& SerLink() { return serLink_; }

  // --- operations
  // Empties the screen (tab stops back to every 8 columns), caret to
  // (1, 1); attributes, modes and a pending sequence stay.
  void ClearScreen();
  // The receive path: characters through the escape-code object to the
  // screen.
  void WriteStr(const std::string& str);
  void WriteBuffer(const char* chars, int count);
  // OnStrRecieved (which may change the text), then WriteStr.
  void StringReceived(std::string str);
  // The link's receive slot.
  void RxBuf(TCustomSerPort& sender, const char* buffer, int32_t count);
  // Sending; nothing at all unless a port is linked and open. Port
  // failures pass on as ESerPort.
  void SendChar(char ch);
  void SendCode(TEscapeCode code, TEscapeParams* params);
  void SendCodeNoEcho(TEscapeCode code, TEscapeParams* params);
  // Performs a code on the screen; false when the code is not handled.
  bool PerformTermCode(TEscapeCode code, TEscapeParams* params);
  // Clamps into the screen and moves the caret there.
  void MoveCaret(int x, int y);
  // Places or interprets one plain character.
  void PutChar(char ch);
  // Every cell becomes `ch` in normal text: the font colour on Color.
  void DrawTestPattern(char ch);

  // --- events
  std::function<void(char ch)> OnChar;  // every plain character, after PutChar
  // With Emulation teNone: may supply an escape-code object of its own.
  std::function<void(std::unique_ptr<TEscapeCodes>& codes)> OnGetEscapeCodes;
  // A code the screen does not handle, with the sequence text after ESC.
  std::function<void(TEscapeCode code, const std::string& data)> OnUnhandledCode;
  // Received text before it is shown; may change it.
  std::function<void(std::string& str)> OnStrRecieved;
  // A typed character before it is sent; may change it.
  std::function<void(char& ch)> OnKeyPress;

  QSize sizeHint() const override;

 protected:
  virtual void DoChar(char ch);
  virtual void DoGetEscapeCodes();
  virtual void DoStrRecieved(std::string& str);
  virtual void DoUnhandledCode(TEscapeCode code, const std::string& data);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  DialogService& dialogs_;
  void CreateEscapeCodes();
  void FontChanged();
  void UpdateScrollRange();
  void UpdateScrollPos();
  void ApplyFrame();
  void ApplyScrollBarPolicy();
  // Key handling: cursor keys, then the typed text.
  void KeyDown(int key);
  // An empty cell in the colours of `attr`; its text is never in the
  // cell's own background colour.
  TTermCell AttrCell(const TTermAttr& attr) const;
  void SetAttributes(const TEscapeParams* params);
  void SetMode(const TEscapeParams* params, bool flag);
  void Advance();
  void LineFeed();
  void ReverseLineFeed();
  void ScrollUp();
  void ScrollDown();
  void EraseLineEnd(int x, int y);
  void EraseScreenEnd(int x, int y);
  // Repaints cells l..r x t..b (buffer positions).
  void InvalidatePortion(int l, int t, int r, int b);
  void InvalidateCaret();
  QRect CellRect(int x, int y) const;  // view pixels of a buffer cell

  TSerLink serLink_;
  TCustomSerPort* serPort_ = nullptr;
  TTermBorderStyle borderStyle_ = bsSingle;
  TTermScrollBars scrollBars_ = ssBoth;
  TArrowKeys arrowKeys_ = akTerminal;
  bool wantTab_ = false;
  int columns_ = 80;
  int rows_ = 24;
  QColor altColor_ = QColor(166, 166, 166);
  QColor color_ = Qt::black;
  QFont font_;
  QColor fontColor_ = Qt::white;
  bool localEcho_ = false;
  bool sendLF_ = false;
  bool appendLF_ = false;
  bool force7Bit_ = false;
  bool wrapLines_ = false;
  bool smoothScroll_ = false;
  int fontHeight_ = 1;
  int fontWidth_ = 1;
  int fontAscent_ = 0;
  TTermEmulation emulation_ = teVT100orANSI;
  TTermCaret caret_ = tcBlock;
  QPoint caretPos_{1, 1};
  QPoint savedCaretPos_{0, 0};
  QPoint topLeft_{1, 1};
  TTermAttr savedAttr_;
  TSerTermBuffer buffer_{this};
  std::unique_ptr<TEscapeCodes> escapeCodes_;
  TTermAttr termAttr_;
  bool termMode_ = false;
};

// The terminal as the windows place it.
class TSerTerminal : public TCustomSerTerminal {
  Q_OBJECT

 public:
  explicit TSerTerminal(DialogService& dialogs, QWidget* parent = nullptr) : TCustomSerTerminal(dialogs, parent) {}
};
