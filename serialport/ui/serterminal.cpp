/*
 * Implements a character-cell terminal view. TSerTermBuffer holds a 1-based grid of TTermCell
 * values plus per-column tab stops, and TCustomSerTerminal, a scroll area, paints the visible part
 * of that grid. Received bytes go from the port link through RxBuf and StringReceived to
 * WriteBuffer, where the current escape-code parser yields either plain characters for PutChar or
 * complete codes for PerformTermCode, which moves the caret, erases, changes attributes and modes
 * or answers queries to the port. Keys go the other way: keyPressEvent maps cursor keys to escape
 * codes and typed text to Windows-1252 bytes for SendChar. After Columns or Rows change, the
 * buffer is re-initialised and the caret clamped back inside.
 */
#include "serialport/ui/serterminal.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/core/cp1252.h"
#include "serialport/ui/guardserport.h"

// ---------------------------------------------------------------------------
// Cells and tab stops

void TSerTermBuffer::Init() {
  // The size is read from the owner terminal, so Init must run after the terminal's columns_ and
  // rows_ change; it also clears every cell and resets the tab stops.
  columns_ = owner_->Columns();
  rows_ = owner_->Rows();
  // Cells are row-major: cell (x, y) sits at index (y-1)*columns + x-1, so with 80 columns cell
  // (1, 2) is index 80.
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), TTermCell());
  tabs_.assign(static_cast<size_t>(columns_), false);
  // Default tab stops every eight columns starting at column 1: columns 1, 9, 17 and so on.
  for (int x = 1; x <= columns_; x += 8) tabs_[static_cast<size_t>(x - 1)] = true;
}

void TSerTermBuffer::SetChar(int x, int y, const TTermCell& cell) {
  // A coordinate outside the grid is ignored rather than written.
  if (Inside(x, y)) cells_[static_cast<size_t>((y - 1) * columns_ + x - 1)] = cell;
}

TTermCell TSerTermBuffer::GetChar(int x, int y) const {
  // Outside the grid a default-constructed cell is returned instead of reading past the vector.
  return Inside(x, y) ? cells_[static_cast<size_t>((y - 1) * columns_ + x - 1)] : TTermCell();
}

void TSerTermBuffer::ScrollUp() {
  if (!Ready()) return;
  // Each row moves up by one row's worth of cells and the last row is blanked; the top row is
  // lost.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), TTermCell());
}

void TSerTermBuffer::ScrollDown() {
  if (!Ready()) return;
  // move_backward is needed because source and destination overlap toward the end; a forward move
  // would overwrite rows before they are copied.
  std::move_backward(cells_.begin(), cells_.end() - columns_, cells_.end());
  std::fill(cells_.begin(), cells_.begin() + columns_, TTermCell());
}

void TSerTermBuffer::EraseLineEnd(int x, int y) {
  // An x below 1 is raised to 1; SetChar discards a row outside the screen.
  for (int i = std::max(x, 1); i <= columns_; ++i) SetChar(i, y, TTermCell());
}

void TSerTermBuffer::EraseScreenEnd(int x, int y) {
  EraseLineEnd(x, y);
  // Rows after y are cleared whole; y+1 is raised to 1, so a y of 0 or less clears from the top
  // row.
  for (int row = std::max(y + 1, 1); row <= rows_; ++row) EraseLineEnd(1, row);
}

void TSerTermBuffer::Fill(const TTermCell& cell) { std::fill(cells_.begin(), cells_.end(), cell); }

bool TSerTermBuffer::GetTab(int x) const { return x >= 1 && x <= columns_ && tabs_[static_cast<size_t>(x - 1)]; }

void TSerTermBuffer::SetTab(int x, bool flag) {
  if (x >= 1 && x <= columns_) tabs_[static_cast<size_t>(x - 1)] = flag;
}

int TSerTermBuffer::NextTab(int x) const {
  // Returns the first stop at or after x, or 0 when none remains; PutChar then leaves the caret
  // where it is.
  for (int i = std::max(x, 1); i <= columns_; ++i)
    if (tabs_[static_cast<size_t>(i - 1)]) return i;
  return 0;
}

void TSerTermBuffer::ClearTabs() { std::fill(tabs_.begin(), tabs_.end(), false); }

// ---------------------------------------------------------------------------
// The terminal

QFont TCustomSerTerminal::DefaultFont() {
  // "Fixedsys" where it exists, otherwise the system's monospace font.
  QFont font;
  font.setFamilies({QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("Monospace")});
  // The style hint and fixed pitch steer Qt's font matching toward a monospace face when none of
  // the listed families exists.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(9);
  return font;
}

TCustomSerTerminal::TCustomSerTerminal(DialogService& dialogs, QWidget* parent)
    : QAbstractScrollArea(parent), dialogs_(dialogs) {
  setFocusPolicy(Qt::StrongFocus);
  // With input methods off, each key arrives as a plain key press with its text, which
  // keyPressEvent turns into bytes.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // paintEvent fills the clip with color_ itself, so the viewport's own background fill would only
  // be painted over.
  viewport()->setAutoFillBackground(false);
  resize(400, 250);
  font_ = DefaultFont();
  fontColor_ = DefaultFontColor();
  // The port delivers received bytes to serLink_ once SetSerPort has registered it.
  serLink_.OnRxBuf = [this](TCustomSerPort& sender, const char* buffer, int32_t count) {
    RxBuf(sender, buffer, count);
  };
  ApplyFrame();
  ApplyScrollBarPolicy();
  // FontChanged sets the cell size, at least 1 pixel each way, that UpdateScrollRange and painting
  // divide by.
  FontChanged();
  // Callbacks assigned after construction are not consulted here for teNone; SetEmulation rebuilds
  // the parser only when the emulation changes.
  CreateEscapeCodes();
  buffer_.Init();
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateScrollPos(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateScrollPos(); });
}

TCustomSerTerminal::~TCustomSerTerminal() {
  try {
    // Unbinding removes the free notification and the link; an ESerPort from that must not leave a
    // destructor.
    SetSerPort(nullptr);
  } catch (const ESerPort&) {
    // The link was not registered there; nothing to undo.
  }
}

void TCustomSerTerminal::SetSerPort(TCustomSerPort* port) {
  if (port == serPort_) return;
  TCustomSerPort* old = serPort_;
  // serPort_ changes before the old port is released, so a notification about the old port
  // arriving meanwhile fails the check in Notification and does not unbind again.
  serPort_ = port;
  if (old) {
    old->RemoveFreeNotification(this);
    old->UnRegisterLink(&serLink_);
  }
  if (port) {
    // The callback captures this; SetSerPort(nullptr) in the destructor removes it.
    port->FreeNotification(this, [this](TCustomSerPort& gone) { Notification(&gone); });
    port->RegisterLink(&serLink_);
  }
}

void TCustomSerTerminal::Notification(TCustomSerPort* port) {
  if (port && port == serPort_) SetSerPort(nullptr);
}

void TCustomSerTerminal::SetConnected(bool value) {
  if (serPort_) serPort_->SetConnected(value);
}

void TCustomSerTerminal::SetColumns(int value) {
  // Clamped to 2..256 columns: 300 becomes 256 and 1 becomes 2.
  value = std::clamp(value, 2, 256);
  if (value == columns_) return;
  columns_ = value;
  updateGeometry();
  UpdateScrollRange();
  // Init discards the screen contents and resets the tab stops for the new width.
  buffer_.Init();
  // The caret comes inside the new screen before anything is written.
  MoveCaret(caretPos_.x(), caretPos_.y());
  viewport()->update();
}

void TCustomSerTerminal::SetRows(int value) {
  // Rows clamp to 2..100; the screen is cleared and the caret clamped as for columns.
  value = std::clamp(value, 2, 100);
  if (value == rows_) return;
  rows_ = value;
  updateGeometry();
  UpdateScrollRange();
  buffer_.Init();
  MoveCaret(caretPos_.x(), caretPos_.y());
  viewport()->update();
}

void TCustomSerTerminal::SetEmulation(TTermEmulation value) {
  if (value == emulation_) return;
  emulation_ = value;
  CreateEscapeCodes();
}

void TCustomSerTerminal::CreateEscapeCodes() {
  // The old parser is dropped first, so with teNone a handler that installs nothing leaves no
  // parser at all.
  escapeCodes_.reset();
  switch (emulation_) {
    case teVT100orANSI:
      escapeCodes_ = std::make_unique<TEscapeCodesVT100>();
      break;
    case teVT52:
      escapeCodes_ = std::make_unique<TEscapeCodesVT52>();
      break;
    case teNone:
      // The parser comes from OnGetEscapeCodes, which receives escapeCodes_ to fill; without a
      // parser WriteBuffer passes every byte straight to PutChar.
      DoGetEscapeCodes();
      break;
  }
}

void TCustomSerTerminal::SetCaret(TTermCaret value) {
  if (value == caret_) return;
  caret_ = value;
  viewport()->update();
}

void TCustomSerTerminal::SetScrollBars(TTermScrollBars value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  ApplyScrollBarPolicy();
  UpdateScrollRange();
}

void TCustomSerTerminal::SetBorderStyle(TTermBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  ApplyFrame();
  updateGeometry();
}

void TCustomSerTerminal::SetColor(const QColor& value) {
  if (value == color_) return;
  color_ = value;
  viewport()->update();
}

void TCustomSerTerminal::SetFont(const QFont& value) {
  font_ = value;
  FontChanged();
}

void TCustomSerTerminal::SetFontColor(const QColor& value) {
  if (value == fontColor_) return;
  fontColor_ = value;
  viewport()->update();
}

void TCustomSerTerminal::SetSmoothScroll(bool value) {
  smoothScroll_ = value;
  // With tracking off the position changes only when the slider is released, so the screen jumps
  // instead of following the drag.
  horizontalScrollBar()->setTracking(value);
  verticalScrollBar()->setTracking(value);
}

void TCustomSerTerminal::ApplyFrame() {
  setFrameShape(borderStyle_ == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TCustomSerTerminal::ApplyScrollBarPolicy() {
  const bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  const bool v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  // ScrollBarAsNeeded still hides a bar whose range UpdateScrollRange leaves at 0.
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setTracking(smoothScroll_);
  verticalScrollBar()->setTracking(smoothScroll_);
}

void TCustomSerTerminal::FontChanged() {
  // Only a fixed-pitch font makes a grid; another falls back to the default
  // font's family. An underline belongs to the cells, not to the font.
  if (!QFontInfo(font_).fixedPitch()) {
    // Only the family list is replaced; the size and weight set on font_ are kept.
    font_.setFamilies(DefaultFont().families());
    font_.setStyleHint(QFont::TypeWriter);
  }
  font_.setUnderline(false);
  const QFontMetrics metrics(font_);
  fontHeight_ = std::max(1, metrics.height());
  // The cell width is the advance of 'W', which in a fixed-pitch font every glyph shares; both
  // sizes stay at least 1 because other code divides by them.
  fontWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('W')));
  // The ascent places each character's baseline inside its cell when painting.
  fontAscent_ = metrics.ascent();
  updateGeometry();
  UpdateScrollRange();
  viewport()->update();
}

QSize TCustomSerTerminal::sizeHint() const {
  const int frame = 2 * frameWidth();
  // The hint fits the whole grid plus the frame on both sides: 80 columns of 8 pixels with a
  // 1-pixel frame gives a width of 642.
  return QSize(fontWidth_ * columns_ + frame, fontHeight_ * rows_ + frame);
}

void TCustomSerTerminal::UpdateScrollRange() {
  const bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  const bool v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  // Visible counts round down, so a partly shown column counts as hidden and can be scrolled fully
  // into view; 80 columns with 60 visible give a range of 0..20.
  const int visibleColumns = viewport()->width() / fontWidth_;
  const int visibleRows = viewport()->height() / fontHeight_;
  horizontalScrollBar()->setRange(0, h ? std::max(0, columns_ - visibleColumns) : 0);
  horizontalScrollBar()->setPageStep(std::max(1, visibleColumns));
  verticalScrollBar()->setRange(0, v ? std::max(0, rows_ - visibleRows) : 0);
  verticalScrollBar()->setPageStep(std::max(1, visibleRows));
  UpdateScrollPos();
}

void TCustomSerTerminal::UpdateScrollPos() {
  const QPoint old = topLeft_;
  // Scroll values are 0-based; topLeft_ holds the 1-based grid coordinate of the top-left visible
  // cell.
  topLeft_ = QPoint(horizontalScrollBar()->value() + 1, verticalScrollBar()->value() + 1);
  if (topLeft_ != old) viewport()->update();
}

// The area's own pixel scrolling is not used; the viewport is repainted from the new top-left
// cell.
void TCustomSerTerminal::scrollContentsBy(int, int) { UpdateScrollPos(); }

void TCustomSerTerminal::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

// ---------------------------------------------------------------------------
// Painting

QRect TCustomSerTerminal::CellRect(int x, int y) const {
  // Maps a 1-based grid cell to viewport pixels relative to the scrolled top-left; a cell scrolled
  // out of view gets negative or out-of-view coordinates.
  return QRect((x - topLeft_.x()) * fontWidth_, (y - topLeft_.y()) * fontHeight_, fontWidth_, fontHeight_);
}

void TCustomSerTerminal::InvalidatePortion(int l, int t, int r, int b) {
  const QRect first = CellRect(l, t);
  const QRect last = CellRect(r, b);
  // Repaints one rectangle from the first cell's top-left to the last cell's bottom-right, which
  // expects l <= r and t <= b.
  viewport()->update(QRect(first.topLeft(), last.bottomRight()));
}

void TCustomSerTerminal::InvalidateCaret() {
  if (caret_ != tcNone) viewport()->update(CellRect(caretPos_.x(), caretPos_.y()));
}

void TCustomSerTerminal::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect clip = event->rect();
  painter.fillRect(clip, color_);
  QFont font = font_;
  painter.setFont(font);
  // The clip is turned into 1-based visible column and row ranges capped at the grid size; a clip
  // starting at x 17 with 8-pixel cells starts at column 3.
  const int left = clip.left() / fontWidth_ + 1;
  const int right = std::min(clip.right() / fontWidth_ + 1, columns_);
  const int top = clip.top() / fontHeight_ + 1;
  const int bottom = std::min(clip.bottom() / fontHeight_ + 1, rows_);
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      // Adding the scroll offset turns a visible column or row into a buffer coordinate.
      const int x = col + topLeft_.x() - 1;
      const int y = row + topLeft_.y() - 1;
      const TTermCell cell = buffer_.GetChar(x, y);
      // A cell with Ch 0 keeps the screen colour already filled, so nothing is drawn for it.
      if (cell.Ch == 0) continue;
      const QRect r((col - 1) * fontWidth_, (row - 1) * fontHeight_, fontWidth_, fontHeight_);
      painter.fillRect(r, QColor::fromRgb(cell.BackColor));
      // The font changes only when underline or bold differs from the font last set, not once per
      // cell.
      if (font.underline() != cell.Underline || font.bold() != cell.Bold) {
        font.setUnderline(cell.Underline);
        font.setBold(cell.Bold);
        painter.setFont(font);
      }
      painter.setPen(QColor::fromRgb(cell.FrontColor));
      painter.drawText(QPoint(r.left(), r.top() + fontAscent_),
                       QString(QChar(cp1252::ToUnicode(static_cast<unsigned char>(cell.Ch)))));
    }
  }
  // The caret: a block or an underline at the bottom of its cell, shown
  // while the control has the focus.
  if (hasFocus() && caret_ != tcNone) {
    // An underline caret is an eighth of the cell high, at least 1 pixel: 16-pixel cells give 2.
    const int height = caret_ == tcBlock ? fontHeight_ : std::max(1, fontHeight_ / 8);
    const QRect cellRect = CellRect(caretPos_.x(), caretPos_.y());
    const QRect caretRect(cellRect.left(), cellRect.bottom() + 1 - height, fontWidth_, height);
    // Difference mode with white inverts what lies beneath, so the character under a block caret
    // stays readable.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(caretRect, Qt::white);
  }
}

// ---------------------------------------------------------------------------
// Receiving

void TCustomSerTerminal::RxBuf(TCustomSerPort&, const char* buffer, int32_t count) {
  // A negative count is treated as an empty block.
  std::string text(buffer, static_cast<size_t>(std::max(count, 0)));
  if (appendLF_) {
    std::string withLF;
    // Reserves about one extra byte in eight for the added line feeds.
    withLF.reserve(text.size() + text.size() / 8);
    for (char c : text) {
      withLF += c;
      // Each CR gets an LF after it, so a CR-only line ending also starts a new line.
      if (c == '\r') withLF += '\n';
    }
    text.swap(withLF);
  }
  StringReceived(std::move(text));
}

void TCustomSerTerminal::StringReceived(std::string str) {
  // OnStrRecieved gets the text by reference and may change what is written to the screen.
  DoStrRecieved(str);
  WriteStr(str);
}

void TCustomSerTerminal::WriteStr(const std::string& str) { WriteBuffer(str.data(), static_cast<int>(str.size())); }

void TCustomSerTerminal::WriteBuffer(const char* chars, int count) {
  // The caret is drawn again once per block, also when an answer to the
  // other side fails.
  struct CaretGuard {
    TCustomSerTerminal* t;
    ~CaretGuard() { t->InvalidateCaret(); }
  } guard{this};
  // The caret's old cell repaints before any writing, so the caret is not left drawn where it was.
  InvalidateCaret();
  for (int i = 0; i < count; ++i) {
    // Without a parser every byte, control bytes included, is a plain character.
    if (!escapeCodes_) {
      PutChar(chars[i]);
      continue;
    }
    TEscapeCodes& codes = *escapeCodes_;
    // ProcessChar collects a sequence byte by byte: erPending while it is incomplete,
    // erCodeComplete once Code and Params are set, erPlainChar for a byte outside any sequence.
    switch (codes.ProcessChar(chars[i])) {
      case erPlainChar:
        PutChar(codes.Character);
        break;
      case erCodeComplete: {
        const bool handled = PerformTermCode(codes.Code, &codes.Params);
        if (!handled) DoUnhandledCode(codes.Code, codes.Data);
        // Params are cleared after each code so the next sequence starts empty; PerformTermCode
        // may also have filled them with a reply.
        codes.Params.clear();
        break;
      }
      case erPending:
        break;
    }
  }
}

void TCustomSerTerminal::PutChar(char ch) {
  const unsigned char code = static_cast<unsigned char>(ch);
  switch (code) {
    case 8:
      MoveCaret(caretPos_.x() - 1, caretPos_.y());
      break;
    case 9: {
      // The search starts after the caret, so a caret already on a stop moves to the next one;
      // with no further stop it stays.
      const int next = buffer_.NextTab(caretPos_.x() + 1);
      if (next > 0) MoveCaret(next, caretPos_.y());
      break;
    }
    case 10:
    // A form feed acts as a line feed, not as a screen clear.
    case 12:
      LineFeed();
      break;
    case 13:
      MoveCaret(1, caretPos_.y());
      break;
    default:
      // Other control bytes below 32 change nothing on screen but still reach DoChar.
      if (code >= 32) {
        TTermCell cell = AttrCell(termAttr_);
        cell.Ch = ch;
        // After a resize the caret may lie beyond the grid; the clamp brings it back before the
        // cell is written.
        MoveCaret(caretPos_.x(), caretPos_.y());  // inside the screen before a cell is written
        buffer_.SetChar(caretPos_.x(), caretPos_.y(), cell);
        InvalidatePortion(caretPos_.x(), caretPos_.y(), caretPos_.x(), caretPos_.y());
        // On the last column with wrapping off the caret stays, so the next character overwrites
        // that column.
        Advance();
      }
      break;
  }
  DoChar(ch);
}

TTermCell TCustomSerTerminal::AttrCell(const TTermAttr& attr) const {
  TTermCell cell;
  // Inverted text swaps the screen colours: the background takes the font colour.
  const QRgb back = (attr.Invert ? fontColor_ : color_).rgb();
  // Bold uses altColor_ for the text whether inverted or not.
  QRgb front = (attr.Bold ? altColor_ : attr.Invert ? color_ : fontColor_).rgb();
  // Text in its own background colour would be invisible (bold reversed
  // text where the bold colour is the text colour, or colours set alike):
  // it takes the other of the two screen colours, or else black or white.
  if (front == back) {
    const QRgb other = (attr.Invert ? color_ : fontColor_).rgb();
    if (other != back)
      front = other;
    else
      front = qGray(back) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  }
  cell.FrontColor = front;
  cell.BackColor = back;
  cell.Underline = attr.Underline;
  cell.Bold = attr.Bold;
  return cell;
}

void TCustomSerTerminal::MoveCaret(int x, int y) {
  // Every caret move is clamped into 1..Columns by 1..Rows: (0, 30) on 80 by 24 becomes (1, 24).
  const QPoint pos(std::clamp(x, 1, columns_), std::clamp(y, 1, rows_));
  // The old and new caret cells repaint only when the position really changes.
  if (pos == caretPos_) return;
  InvalidateCaret();
  caretPos_ = pos;
  InvalidateCaret();
}

void TCustomSerTerminal::Advance() {
  const int x = caretPos_.x();
  const int y = caretPos_.y();
  if (x < columns_) {
    MoveCaret(x + 1, y);
  } else if (wrapLines_) {
    if (y == rows_) {
      // At the bottom-right cell the screen scrolls and the caret starts the last row.
      ScrollUp();
      MoveCaret(1, rows_);
    } else {
      MoveCaret(1, y + 1);
    }
  }
}

void TCustomSerTerminal::LineFeed() {
  // On the bottom row the screen scrolls instead, and the caret keeps its column.
  if (caretPos_.y() == rows_)
    ScrollUp();
  else
    MoveCaret(caretPos_.x(), caretPos_.y() + 1);
}

void TCustomSerTerminal::ReverseLineFeed() {
  if (caretPos_.y() == 1)
    ScrollDown();
  else
    MoveCaret(caretPos_.x(), caretPos_.y() - 1);
}

void TCustomSerTerminal::ScrollUp() {
  buffer_.ScrollUp();
  viewport()->update();
}

void TCustomSerTerminal::ScrollDown() {
  buffer_.ScrollDown();
  viewport()->update();
}

void TCustomSerTerminal::EraseLineEnd(int x, int y) {
  buffer_.EraseLineEnd(x, y);
  // Only the touched row is repainted.
  InvalidatePortion(x, y, columns_, y);
}

void TCustomSerTerminal::EraseScreenEnd(int x, int y) {
  buffer_.EraseScreenEnd(x, y);
  InvalidatePortion(x, y, columns_, y);
  // Rows below the caret row are repainted in one rectangle.
  if (y < rows_) InvalidatePortion(1, y + 1, columns_, rows_);
}

void TCustomSerTerminal::ClearScreen() {
  // Init also resets the tab stops to their defaults.
  buffer_.Init();
  MoveCaret(1, 1);
  viewport()->update();
}

void TCustomSerTerminal::DrawTestPattern(char ch) {
  // Default attributes fill every cell; the caret does not move.
  TTermCell cell = AttrCell(TTermAttr());
  cell.Ch = ch;
  buffer_.Fill(cell);
  viewport()->update();
}

bool TCustomSerTerminal::PerformTermCode(TEscapeCode code, TEscapeParams* params) {
  // Counts and positions as a VT100 reads them: a zero, empty or missing
  // parameter is 1, and none reaches beyond the largest screen.
  const std::vector<int32_t> values = TEscapeCodes::ParamValues(params, 1);
  // param(n) counts from 1 and caps at 1000: ESC[0;300H gives p1 1 and p2 300, which MoveCaret
  // then clamps to the columns.
  auto param = [&](size_t n) { return n <= values.size() ? std::clamp(values[n - 1], 1, 1000) : 1; };
  const int p1 = param(1);
  const int p2 = param(2);
  const int x = caretPos_.x();
  const int y = caretPos_.y();
  TEscapeParams answer;
  switch (code) {
    case ecCursorUp:
    case ecAppCursorUp:
      MoveCaret(x, y - p1);
      return true;
    case ecCursorDown:
    case ecAppCursorDown:
      MoveCaret(x, y + p1);
      return true;
    case ecCursorLeft:
    case ecAppCursorLeft:
      MoveCaret(x - p1, y);
      return true;
    case ecCursorRight:
    case ecAppCursorRight:
      MoveCaret(x + p1, y);
      return true;
    case ecCursorHome:
    case ecCursorMove:
      MoveCaret(p2, p1);  // P1 is the row, P2 the column
      return true;
    case ecReverseLineFeed:
      ReverseLineFeed();
      return true;
    case ecEraseToLineEnd:
      EraseLineEnd(x, y);
      return true;
    case ecEraseToScreenEnd:
      EraseScreenEnd(x, y);
      return true;
    case ecEraseLine:
      EraseLineEnd(1, y);
      MoveCaret(1, y);
      return true;
    case ecEraseScreen:
      EraseScreenEnd(1, 1);
      MoveCaret(1, 1);
      return true;
    case ecTabSet:
      buffer_.SetTab(x, true);
      return true;
    case ecTabClear:
      buffer_.SetTab(x, false);
      return true;
    case ecTabClearAll:
      buffer_.ClearTabs();
      return true;
    case ecIdentifyQuery: {
      // The reply reuses the incoming parameter list when there is one, else the local answer.
      TEscapeParams& list = params ? *params : answer;
      list.clear();
      list.push_back("2");
      SendCodeNoEcho(ecIdentifyReply, &list);
      return true;
    }
    case ecStatusQuery:
      SendCodeNoEcho(ecStatusReportOk, nullptr);
      return true;
    case ecCursorQuery: {
      TEscapeParams& list = params ? *params : answer;
      list.clear();
      // The report gives the row first, then the column, both 1-based.
      list.push_back(std::to_string(y));
      list.push_back(std::to_string(x));
      SendCodeNoEcho(ecCursorReport, &list);
      return true;
    }
    case ecAttributes:
      SetAttributes(params);
      return true;
    case ecModeSet:
      SetMode(params, true);
      return true;
    case ecModeReset:
      SetMode(params, false);
      return true;
    case ecTerminalReset:
      // A reset only restores default attributes through parameter 0; the caret, modes and screen
      // stay.
      answer = {"0"};
      SetAttributes(&answer);
      return true;
    case ecSaveCursorAttr:
      savedCaretPos_ = caretPos_;
      savedAttr_ = termAttr_;
      return true;
    case ecRestoreCursorAttr:
      // The restore goes through MoveCaret, so a saved position beyond a screen that has since
      // shrunk is clamped.
      MoveCaret(savedCaretPos_.x(), savedCaretPos_.y());
      termAttr_ = savedAttr_;
      return true;
    case ecSaveCursor:
      savedCaretPos_ = caretPos_;
      return true;
    case ecRestoreCursor:
      MoveCaret(savedCaretPos_.x(), savedCaretPos_.y());
      return true;
    case ecAlignmentTest:
      DrawTestPattern('E');
      return true;
    default:
      // false hands the code to OnUnhandledCode with its raw data.
      return false;
  }
}

void TCustomSerTerminal::SetAttributes(const TEscapeParams* params) {
  // No parameters, as in ESC[m, resets all attributes.
  if (!params || params->empty()) {
    termAttr_ = TTermAttr();
    return;
  }
  // An empty parameter is 0, as on a VT100: ESC[;7m is "reverse only".
  for (int32_t value : TEscapeCodes::ParamValues(params, 0)) {
    switch (value) {
      case 0:
        termAttr_ = TTermAttr();
        break;
      case 1:
        termAttr_.Bold = true;
        break;
      case 4:
        termAttr_.Underline = true;
        break;
      case 7:
        termAttr_.Invert = true;
        break;
      case 21:
        termAttr_.Bold = false;
        break;
      case 24:
        termAttr_.Underline = false;
        break;
      case 27:
        termAttr_.Invert = false;
        break;
      // Any other value, colours included, is ignored.
      default:
        break;
    }
  }
}

void TCustomSerTerminal::SetMode(const TEscapeParams* params, bool flag) {
  if (!params || params->empty()) return;
  // Only the first parameter is read: for ESC[?1;7h only ?1 takes effect.
  const std::string& mode = (*params)[0];
  // ?1 switches application cursor keys, 7 line wrapping and ?3 between 132 and 80 columns; a
  // column change clears the screen.
  if (mode == "?1")
    termMode_ = flag;
  else if (mode == "7")
    wrapLines_ = flag;
  else if (mode == "?3")
    SetColumns(flag ? 132 : 80);
}

// ---------------------------------------------------------------------------
// Sending

void TCustomSerTerminal::SendChar(char ch) {
  // Nothing is sent or echoed without a connected port.
  if (!serPort_ || !serPort_->Connected()) return;
  // CR and its LF go out in one write, so that the other side never reads
  // the CR alone and answers in between.
  std::string text(1, ch);
  if (ch == '\r' && sendLF_) text += '\n';
  serPort_->WriteStr(text);
  // The echo puts the sent bytes on the own screen as plain characters, without escape parsing.
  if (localEcho_) {
    InvalidateCaret();
    for (char c : text) PutChar(c);
    InvalidateCaret();
  }
}

void TCustomSerTerminal::SendCode(TEscapeCode code, TEscapeParams* params) {
  // Without a parser a code cannot be encoded, so nothing is sent or echoed.
  if (!serPort_ || !serPort_->Connected() || !escapeCodes_) return;
  const std::string text = escapeCodes_->EscCodeToStr(code, params);
  if (!text.empty()) serPort_->WriteStr(text);
  // The echo applies the code to the own screen even when EscCodeToStr gave an empty string.
  if (localEcho_) PerformTermCode(code, params);
}

void TCustomSerTerminal::SendCodeNoEcho(TEscapeCode code, TEscapeParams* params) {
  // For replies to queries: echoing them would run the reply code on the own screen.
  if (!serPort_ || !serPort_->Connected() || !escapeCodes_) return;
  const std::string text = escapeCodes_->EscCodeToStr(code, params);
  if (!text.empty()) serPort_->WriteStr(text);
}

// ---------------------------------------------------------------------------
// Keys and focus

void TCustomSerTerminal::KeyDown(int key) {
  TEscapeCode code;
  switch (key) {
    case Qt::Key_Home:
      code = ecCursorHome;
      break;
    case Qt::Key_Left:
      code = ecCursorLeft;
      break;
    case Qt::Key_Up:
      code = ecCursorUp;
      break;
    case Qt::Key_Right:
      code = ecCursorRight;
      break;
    case Qt::Key_Down:
      code = ecCursorDown;
      break;
    default:
      return;
  }
  // In application mode cursor keys never move the local caret.
  if (termMode_) {
    // Application cursor keys are always sent; Home sends nothing.
    switch (code) {
      case ecCursorUp:
        SendCode(ecAppCursorUp, nullptr);
        break;
      case ecCursorDown:
        SendCode(ecAppCursorDown, nullptr);
        break;
      case ecCursorLeft:
        SendCode(ecAppCursorLeft, nullptr);
        break;
      case ecCursorRight:
        SendCode(ecAppCursorRight, nullptr);
        break;
      default:
        break;
    }
    return;
  }
  // akWindows moves the caret locally and sends nothing; otherwise the code goes to the port and
  // is echoed with localEcho_.
  if (arrowKeys_ == akWindows) {
    InvalidateCaret();
    PerformTermCode(code, nullptr);
  } else {
    SendCode(code, nullptr);
  }
}

void TCustomSerTerminal::keyPressEvent(QKeyEvent* event) {
  // A port failure while sending shows an error box instead of leaving the event handler; the
  // event is accepted either way.
  GuardSerPort(
      dialogs_,
      [&] {
        // Cursor keys are handled first; whatever text the key event carries is still sent after
        // them.
        KeyDown(event->key());
        QString text = event->text();
        // Return or Enter without text still sends a CR.
        if (text.isEmpty() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
          text = QStringLiteral("\r");
        // The Delete key types no character: it sends nothing.
        if (event->key() == Qt::Key_Delete) text.clear();
        for (QChar c : text) {
          // A character that Windows-1252 lacks is left out: a "?" in its
          // place would be a different command to the other side.
          const unsigned char byte = cp1252::FromUnicode(c.unicode());
          if (byte == '?' && c != QLatin1Char('?')) continue;
          char ch = static_cast<char>(byte);
          // OnKeyPress sees each byte before SendChar sends it.
          if (OnKeyPress) OnKeyPress(ch);
          SendChar(ch);
        }
      },
      this);
  event->accept();
}

bool TCustomSerTerminal::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab would otherwise move the focus; with wantTab_ they reach keyPressEvent and
    // are sent.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && wantTab_) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TCustomSerTerminal::mousePressEvent(QMouseEvent* event) {
  // Focus on click only when the policy allows it, so the caret appears after a click.
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
  QAbstractScrollArea::mousePressEvent(event);
}

void TCustomSerTerminal::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret is drawn only with focus, so its cell repaints on every focus change.
  InvalidateCaret();
}

void TCustomSerTerminal::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  InvalidateCaret();
}

// ---------------------------------------------------------------------------
// Events

void TCustomSerTerminal::DoChar(char ch) {
  if (OnChar) OnChar(ch);
}

void TCustomSerTerminal::DoGetEscapeCodes() {
  // The handler gets escapeCodes_ by reference to install a parser.
  if (OnGetEscapeCodes) OnGetEscapeCodes(escapeCodes_);
}

void TCustomSerTerminal::DoStrRecieved(std::string& str) {
  if (OnStrRecieved) OnStrRecieved(str);
}

void TCustomSerTerminal::DoUnhandledCode(TEscapeCode code, const std::string& data) {
  if (OnUnhandledCode) OnUnhandledCode(code, data);
}
