// Widgets for what Qt's own do not offer: a tab bar that asks before it changes and moves tabs by
// the sheet's drag rule, and a spin box over the whole unsigned 32-bit range.
#pragma once

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tbxui::qt {

// The bar never changes its tab by itself: clicks, keys and the wheel become requests, and the
// owner sets the current tab once the change is allowed.
class VetoTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit VetoTabBar(QWidget* parent = nullptr);
    std::function<void(int index)> onRequest;
    std::function<void(int source, int target)> onMove; // tab drag of the selected tab
    void setCurrentQuietly(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A tab's mnemonic (Alt and its "&" letter) asks for the tab as a click does.
    bool event(QEvent* event) override;

private:
    void request(int index);
    // The next tab the user can choose from the current one in a direction (hidden and
    // disabled ones are passed over); -1 when there is none.
    int nextChoosable(int step) const;
    bool pressedOnCurrent_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
};

// Holds values from min to max in 64 bits, so 4294967295 fits.
class WideSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit WideSpinBox(QWidget* parent = nullptr);
    int64_t value() const { return value_; }
    void setValue(int64_t value); // no signal
    void setRange(int64_t min, int64_t max);
    void stepBy(int steps) override;
    // The owner applies the steps itself (the spin only reports them, with how long the arrow
    // has been held).
    void setSteppedByOwner(bool owner) { steppedByOwner_ = owner; }
    // Only the arrows show (the number shows in a paired edit) and both stay usable whatever
    // the value: the owner keeps it in range.
    void setArrowsOnly(bool only);
    bool arrowsOnly() const { return bothArrows_; }

signals:
    void userChanged(qint64 value);
    void stepRequested(int steps, qint64 heldMs);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;

private:
    void commitText();
    bool steppedByOwner_ = false;
    bool bothArrows_ = false;
    QElapsedTimer held_; // since the arrow was pressed
    int64_t value_ = 0;
    int64_t min_ = 0;
    int64_t max_ = 4294967295LL;
};

// Four fields of an IPv4 address; three digits or a '.' move on to the next field.
class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);
    QLineEdit* field(int index) const { return fields_[size_t(index)]; }
    void setFieldsQuietly(const std::array<QString, 4>& texts);

signals:
    void fieldEdited(int field, const QString& text, bool complete);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 4> fields_{};
};

// A static text that acts as a link: underlined, a pointing hand over it, the highlight colour
// while the mouse is over it, its own colour otherwise; a click inside it is reported.
class HyperLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit HyperLinkLabel(QWidget* parent = nullptr);
    void setLinkColour(const QColor& colour);
    bool hovered() const { return hovered_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintColour();
    QColor link_;
    bool hovered_ = false;
};

// A one-line text that shows what of it its width holds, the rest elided ("..."), so a long
// text never widens its window (the panels of a status bar, a static marked elided).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A static that reports a left click on it (cells the user toggles by clicking).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The edit of an editable combo: Enter goes on to the window (its default button) instead of
// picking the item whose text the edit holds.
class ComboLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A check box whose caption wraps at words, as a static's does, once its layout asks for it: the
// window then takes the check box's width from the window's own size, not from the caption on one
// line. Without wrapping it is a plain check box.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    void setWordWrap(bool on);
    bool wordWrap() const { return wrap_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrap_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int indicatorRoom() const; // the box and the gap before the caption
    bool wrap_ = false;
    std::optional<QSizePolicy> unwrapped_; // the policy of the box on one line
};

} // namespace tbxui::qt
