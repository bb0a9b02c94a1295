// The numeric inputs a panel file's QSpinBox and QDoubleSpinBox become: they read typed text
// as ReadTypedNumber does, whatever the locale ("12.5" and "12,5" alike), show numbers with a
// point and no group separator, and never take typed text as another number. Text that is
// not a number the field can hold (a group separator, a second mark, too many decimals, a
// value beyond the field's range, letters) drops no keystroke: when it is committed (Enter,
// or the focus leaving the field) it is refused with one printed line naming the field.
// A refused double field keeps the text, marked in red, and holds no number (NaN) until a
// number is typed or the program sets one, so nothing acts on it; a refused whole-number
// field keeps the number it had, which the line tells.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <functional>

namespace runtime_impl {

class DoubleInput : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit DoubleInput(QWidget* parent = nullptr);

  // Called at each commit of typed text, before the widget's own signals: the number taken,
  // or NaN for text refused.
  std::function<void(double)> committed;
  // The program shows a value: a refusal's text and mark go.
  void showNumber(double value);
  bool refused() const { return refused_; }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;
  void fixup(QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void stepBy(int steps) override;

 private:
  void commitTyped();
  void afterCommit();
  void clearRefusal();

  bool edited_ = false;
  bool refused_ = false;
  QString refusedText_;
  bool marked_ = false;
  QPalette normalPalette_;
};

class IntInput : public QSpinBox {
  Q_OBJECT

 public:
  explicit IntInput(QWidget* parent = nullptr);

  // Called at each commit of typed text that is taken, before the widget's own signals.
  std::function<void(int)> committed;

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  int valueFromText(const QString& text) const override;
  QString textFromValue(int value) const override;
  void fixup(QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void stepBy(int steps) override;

 private:
  bool commitTyped();

  bool edited_ = false;
};

}  // namespace runtime_impl
