/*
 * These widgets catch the user's input before Qt's own handling turns it into a change. VetoTabBar
 * sends presses, arrow keys, wheel and mnemonics through request(), and setCurrentQuietly sets the
 * tab without a signal. WideSpinBox keeps its number in value_ and uses the line edit to show it
 * and take typed text: stepBy and commitText report a change, setValue does not. IpAddressEdit
 * reports edits field by field, and the labels report clicks. WrapCheckBox measures and paints its
 * caption with the same flags and indicator room, so the height fits what is drawn.
 */
#include "ui/qt/widgets.h"

#include "ui/core/number_text.h"
#include "ui/core/sheet.h"
#include "ui/qt/qt_text.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <vector>

namespace tbxui::qt {

VetoTabBar::VetoTabBar(QWidget* parent) : QTabBar(parent) {
    // Qt's own tab dragging stays off; the mouse handlers below do the dragging and leave the move
    // to onMove.
    setMovable(false);
    setFocusPolicy(Qt::StrongFocus);
}

void VetoTabBar::setCurrentQuietly(int index) {
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

// Callers pass their index unchecked: -1 from tabAt or nextChoosable, and the tab already current,
// end here without a request.
void VetoTabBar::request(int index) {
    if (index >= 0 && index < count() && index != currentIndex() && onRequest) {
        onRequest(index);
    }
}

void VetoTabBar::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called for any button, since it would select the tab itself.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int index = tabAt(event->position().toPoint());
    pressAt_ = event->position().toPoint();
    dragging_ = false;
    request(index);
    // The press selects its tab first, unless the page shown refuses; a tab that is selected
    // afterwards can be dragged in the same gesture.
    pressedOnCurrent_ = index >= 0 && index == currentIndex();
}

void VetoTabBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The button state is tested as well, so a move without the left button down starts no drag.
    if (pressedOnCurrent_ && (event->buttons() & Qt::LeftButton) &&
        tabDragStarted(pressAt_.x(), pressAt_.y(), at.x(), at.y())) {
        if (!dragging_) {
            setCursor(Qt::DragMoveCursor); // the drag cursor until the button comes up
        }
        dragging_ = true;
    }
}

void VetoTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        pressedOnCurrent_ = false;
        return;
    }
    // The drag state and cursor are reset before onMove runs, so they are back to normal even if
    // there is no valid target.
    dragging_ = false;
    pressedOnCurrent_ = false;
    unsetCursor();
    std::vector<TabRect> rects;
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        // QRect's right and bottom are the last pixels inside, so one is added: a tab 50 wide at x
        // 10 gives 10 and 60.
        rects.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    const QPoint at = event->position().toPoint();
    const int32_t target = tabDropTarget(rects, at.x(), at.y());
    if (target >= 0 && target != currentIndex() && onMove) {
        onMove(currentIndex(), target);
    }
}

// Goes from the current tab by step, which must be 1 or -1, and does not wrap. With tab 1 current
// and tab 2 disabled, a step of 1 gives 3 if that tab can be chosen.
int VetoTabBar::nextChoosable(int step) const {
    for (int i = currentIndex() + step; i >= 0 && i < count(); i += step) {
        if (isTabEnabled(i) && isTabVisible(i)) {
            return i;
        }
    }
    return -1;
}

void VetoTabBar::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step != 0) {
        // Left and right stop here even when no tab is found; the base would change the tab
        // without asking.
        request(nextChoosable(step));
        return;
    }
    QTabBar::keyPressEvent(event);
}

bool VetoTabBar::event(QEvent* event) {
    if (event->type() != QEvent::Shortcut) {
        return QTabBar::event(event);
    }
    const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
    for (int i = 0; i < count(); ++i) {
        // The first tab whose mnemonic matches takes the key, and the search ends there even if
        // that tab is disabled or hidden.
        if (QKeySequence::mnemonic(tabText(i)) == key) {
            if (isTabEnabled(i) && isTabVisible(i)) {
                request(i);
            }
            break;
        }
    }
    return true; // the tab changes only when its owner allows it
}

void VetoTabBar::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Turning the wheel up gives a positive delta and goes to a lower index.
        request(nextChoosable(delta > 0 ? -1 : 1));
    }
}

WideSpinBox::WideSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setText(QStringLiteral("0"));
    // editingFinished comes on Enter or when the focus leaves, so typed text becomes the value
    // then and not at each key.
    connect(this, &QAbstractSpinBox::editingFinished, this, &WideSpinBox::commitText);
}

void WideSpinBox::setValue(int64_t value) {
    // std::clamp needs min_ <= max_, so setRange must be given its limits in that order.
    value_ = std::clamp(value, min_, max_);
    lineEdit()->setText(toQt(formatInt(value_)));
}

void WideSpinBox::setRange(int64_t min, int64_t max) {
    min_ = min;
    max_ = max;
    // The old value is fitted to the new range without a signal: 300 becomes 255 when the range
    // turns to 0 to 255.
    setValue(value_);
}

void WideSpinBox::setArrowsOnly(bool only) {
    bothArrows_ = only;
    lineEdit()->setVisible(!only);
    const int arrows = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so it lifts the narrow width again.
    setMaximumWidth(only ? arrows : QWIDGETSIZE_MAX);
}

void WideSpinBox::mousePressEvent(QMouseEvent* event) {
    held_.start(); // auto-repeated steps count from here
    QAbstractSpinBox::mousePressEvent(event);
}

void WideSpinBox::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held key must not restart the clock, or the time reported by stepBy would stay
    // near zero.
    if (!event->isAutoRepeat()) {
        held_.start();
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void WideSpinBox::stepBy(int steps) {
    // In this mode neither value_ nor the text changes here. The time is 0 as long as no press has
    // started the clock.
    if (steppedByOwner_) {
        emit stepRequested(steps, held_.isValid() ? held_.elapsed() : 0);
        return;
    }
    // The sum is made in 64 bits before clamping: with the default range, 4294967290 plus 10 is
    // 4294967300 and becomes 4294967295.
    const int64_t next = std::clamp(value_ + steps, min_, max_);
    if (next != value_) {
        setValue(next);
        emit userChanged(next);
    }
}

// Text that is no number is replaced by the old value, and a number out of range is clamped. With
// a range of 0 to 100 and a value of 50, typing 250 sets 100 and emits userChanged(100); finishing
// without a change emits nothing.
void WideSpinBox::commitText() {
    auto parsed = parseInt(fromQt(lineEdit()->text()));
    if (!parsed) {
        setValue(value_);
        return;
    }
    const int64_t before = value_;
    setValue(*parsed);
    if (value_ != before) {
        emit userChanged(value_);
    }
}

QValidator::State WideSpinBox::validate(QString& input, int&) const {
    if (input.isEmpty() || (input == QStringLiteral("-") && min_ < 0)) {
        return QValidator::Intermediate;
    }
    auto parsed = parseInt(fromQt(input));
    if (!parsed) {
        return QValidator::Invalid;
    }
    // A number out of range is intermediate, not invalid, so it can be typed through: with a range
    // of 10 to 100, the 5 on the way to 50 must be let in.
    return *parsed >= min_ && *parsed <= max_ ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled WideSpinBox::stepEnabled() const {
    // The usual test against the limits would disable an arrow whenever value_ stands at one of
    // them.
    if (bothArrows_) {
        return StepUpEnabled | StepDownEnabled;
    }
    StepEnabled e = StepNone;
    if (value_ > min_) {
        e |= StepDownEnabled;
    }
    if (value_ < max_) {
        e |= StepUpEnabled;
    }
    return e;
}

namespace {

// The width of a line edit that shows three digits inside its frame and margins.
int threeDigitsWidth(const QLineEdit& edit) {
    const QFontMetrics metrics(edit.font());
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // The style adds the frame to the digits' width, and it takes the frame's thickness from this
    // option.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QMargins text = edit.textMargins();
    // Qt keeps two pixels of room on either side of a line edit's text.
    const QSize digits(metrics.horizontalAdvance(QStringLiteral("000")) + text.left() +
                           text.right() + 4,
                       metrics.height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, digits, &edit).width();
}

} // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* f = new QLineEdit(this);
        f->setObjectName(QStringLiteral("f%1").arg(i));
        f->setMaxLength(3);
        f->setAlignment(Qt::AlignCenter);
        f->setFixedWidth(threeDigitsWidth(*f)); // as wide as a field holds, not a line of text
        // Empty text has to match as well, because a line edit holds back editingFinished while
        // its input is not acceptable. The pattern checks digits and length, not the number, so
        // 999 passes.
        f->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), f));
        f->installEventFilter(this);
        connect(f, &QLineEdit::editingFinished, this,
                [this, i, f] { emit fieldEdited(i, f->text(), true); });
        connect(f, &QLineEdit::textEdited, this, [this, i, f](const QString& t) {
            emit fieldEdited(i, t, t.size() == 3);
            // The field is read again because a receiver of fieldEdited may have rewritten it, in
            // which case the focus moves on only if three digits are still there. Moving the focus
            // can report the same field once more, through editingFinished.
            if (f->text().size() == 3 && i < 3) {
                fields_[size_t(i + 1)]->setFocus();
                fields_[size_t(i + 1)]->selectAll();
            }
        });
        fields_[size_t(i)] = f;
        layout->addWidget(f);
    }
    setFocusProxy(fields_[0]);
}

void IpAddressEdit::setFieldsQuietly(const std::array<QString, 4>& texts) {
    for (size_t i = 0; i < 4; ++i) {
        const QSignalBlocker block(fields_[i]);
        // setText would move the cursor to the end, so a field that already holds the text is left
        // alone while the user types in it.
        if (fields_[i]->text() != texts[i]) {
            fields_[i]->setText(texts[i]);
        }
    }
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The last field has no next one, so there the key goes on to the line edit and its
        // validator.
        for (int i = 0; i < 3; ++i) {
            if (watched == fields_[size_t(i)] && (key == Qt::Key_Period || key == Qt::Key_Space)) {
                fields_[size_t(i + 1)]->setFocus();
                fields_[size_t(i + 1)]->selectAll();
                // The key is swallowed, so the separator reaches neither field.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize ElidedLabel::minimumSizeHint() const {
    // A plain label asks for its whole text as its minimum; room for the dots alone lets a layout
    // shrink it.
    return {fontMetrics().horizontalAdvance(QStringLiteral("...")),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

HyperLinkLabel::HyperLinkLabel(QWidget* parent) : QLabel(parent), link_(0, 0, 238) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    paintColour();
}

void HyperLinkLabel::setLinkColour(const QColor& colour) {
    link_ = colour;
    paintColour();
}

void HyperLinkLabel::paintColour() {
    QPalette p = palette();
    // Only WindowText is overwritten, so the highlight colour is still there to read at the next
    // hover.
    p.setColor(QPalette::WindowText, hovered_ ? p.color(QPalette::Highlight) : link_);
    setPalette(p);
}

void HyperLinkLabel::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    paintColour();
    QLabel::enterEvent(event);
}

void HyperLinkLabel::leaveEvent(QEvent* event) {
    hovered_ = false;
    paintColour();
    QLabel::leaveEvent(event);
}

void HyperLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The label that got the press also gets the release, so a press dragged off it before letting
    // go reports nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void ComboLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without the base call the edit emits no returnPressed, the signal on which a combo picks
        // its item; ignoring the event passes it to the parent.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

// Shared by heightForWidth and paintEvent: with different flags the lines would break elsewhere
// than measured.
constexpr int kWrapFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;
// The width a wrapping caption asks for: about this many characters on a line.
constexpr int kWrapPreferredChars = 40;

} // namespace

void WrapCheckBox::setWordWrap(bool on) {
    // The policy is saved only on the change from off to on; a second call with true would save
    // the wrapping policy over it.
    if (on && !wrap_) {
        unwrapped_ = sizePolicy();
    }
    // A wrapping caption may be narrower than its one line, and as high as its lines need.
    QSizePolicy policy =
        on ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::CheckBox)
           : unwrapped_.value_or(sizePolicy());
    // Layouts call heightForWidth only if the policy says that height depends on width.
    policy.setHeightForWidth(on);
    wrap_ = on;
    setSizePolicy(policy);
    updateGeometry();
}

int WrapCheckBox::indicatorRoom() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int WrapCheckBox::heightForWidth(int width) const {
    // The caption is measured in what the indicator leaves, at least one pixel, with no limit on
    // height. At width 200 with an indicator room of 20, it wraps at 180; three lines of 16 give
    // 48, plus 2 is 50.
    const int textHeight =
        fontMetrics()
            .boundingRect(QRect(0, 0, std::max(1, width - indicatorRoom()), INT_MAX), kWrapFlags,
                          text())
            .height();
    return std::max(QCheckBox::sizeHint().height(), textHeight + 2);
}

QSize WrapCheckBox::sizeHint() const {
    const QSize line = QCheckBox::sizeHint();
    if (!wrap_) {
        return line;
    }
    // A short caption keeps its one-line width. With an average character of 7 and a room of 20, a
    // line of 500 is cut to 300 and the height grows instead.
    const int width = std::min(line.width(), indicatorRoom() + fontMetrics().averageCharWidth() *
                                                                   kWrapPreferredChars);
    return {width, heightForWidth(width)};
}

QSize WrapCheckBox::minimumSizeHint() const {
    if (!wrap_) {
        return QCheckBox::minimumSizeHint();
    }
    // Lines break at spaces, so the longest word sets the narrowest useful width.
    int longestWord = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    }
    const int width = indicatorRoom() + longestWord + 2;
    return {width, QCheckBox::sizeHint().height()};
}

void WrapCheckBox::paintEvent(QPaintEvent* event) {
    if (!wrap_) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    // The style places the indicator within option.rect, which is still the whole widget at this
    // point; afterwards it is the indicator alone.
    option.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    const QRect caption = rect().adjusted(indicatorRoom(), 0, 0, 0);
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | kWrapFlags,
                          palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame goes round the wrapped text as laid out, not round the whole caption area.
        focus.rect = style()->itemTextRect(fontMetrics(), caption,
                                           Qt::AlignLeft | Qt::AlignVCenter | kWrapFlags,
                                           isEnabled(), text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapCheckBox::hitButton(const QPoint& pos) const {
    // When wrapping, the whole widget takes clicks, so the lower lines of a caption toggle the box
    // too.
    return wrap_ ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

} // namespace tbxui::qt
