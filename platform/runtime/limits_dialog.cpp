// The dialog in which the operator sees and edits the soft limits of the three axes and the
// off-target tolerance.
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <vector>

#include "gui_runtime.h"
#include "gui_thread.h"
#include "typed_number.h"

namespace {

using runtime_impl::ReadTypedNumber;
using runtime_impl::ShownNumber;
using runtime_impl::TypedNumber;

// The shortest text that reads back as `mm` exactly, with a point.
QString shown(double mm) { return ShownNumber(mm, -1); }

const char* const kEnds[2] = {"Min", "Max"};

class LimitsDialog : public QDialog {
 public:
  LimitsDialog(const LimitsDialogValues& values, const LimitsDialogHooks& hooks) : hooks_(hooks) {
    setObjectName(QStringLiteral("limitsDialog"));
    setWindowTitle(QStringLiteral("Soft limits"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral(
                        "Go-tos, jogs and scans outside these ranges are refused.")),
                    0, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Minimum (mm)")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum (mm)")), 1, 3);
    for (int i = 0; i < 3; i++) {
      const QString axis(QChar("XYZ"[i]));
      grid->addWidget(new QLabel(axis), 2 + i, 0);
      for (int end = 0; end < 2; end++) {
        auto* field = new QLineEdit(shown(end == 0 ? values.minimum[i] : values.maximum[i]));
        field->setObjectName(axis.toLower() + QLatin1String(kEnds[end]));
        grid->addWidget(field, 2 + i, 1 + 2 * end);
        fields_[2 * i + end] = field;
        auto* from = new QPushButton(QStringLiteral("Set from current position"));
        from->setObjectName(field->objectName() + QStringLiteral("FromPosition"));
        from->setAutoDefault(false);
        from->setToolTip(QStringLiteral("Sets the %1 %2 to where %1 stands now")
                             .arg(axis, end == 0 ? QStringLiteral("minimum") : QStringLiteral("maximum")));
        connect(from, &QPushButton::clicked, this, [this, i, field] { setFromPosition(i, field); });
        grid->addWidget(from, 2 + i, 2 + 2 * end);
      }
    }
    grid->addWidget(new QLabel(QStringLiteral("Off-target tolerance (mm)")), 5, 0, 1, 1);
    auto* tolerance = new QLineEdit(shown(values.tolerance));
    tolerance->setObjectName(QStringLiteral("tolerance"));
    tolerance->setToolTip(QStringLiteral(
        "A scan point whose read-back position lies farther than this from its target is off target"));
    grid->addWidget(tolerance, 5, 1);
    fields_[LIMITS_FIELD_TOLERANCE] = tolerance;
    for (QLineEdit* field : fields_) normalTips_.push_back(field->toolTip());
    fault_ = new QLabel;
    fault_->setObjectName(QStringLiteral("limitsFault"));
    fault_->setStyleSheet(QStringLiteral("color: #b00000;"));
    fault_->setWordWrap(true);
    fault_->hide();
    grid->addWidget(fault_, 6, 0, 1, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &LimitsDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 7, 0, 1, 5);
  }

  const LimitsDialogValues& values() const { return values_; }

 private:
  void setFromPosition(int axis, QLineEdit* field) {
    if (!hooks_.position) return;
    const double mm = hooks_.position(axis);
    if (std::isfinite(mm)) field->setText(shown(mm));
  }

  // Reads every field; the dialog closes only on values the program's check takes.
  void tryAccept() {
    for (int f = 0; f < LIMITS_FIELDS; f++) mark(f, QString());
    double read[LIMITS_FIELDS];
    int bad = -1;
    QString reason;
    for (int f = 0; f < LIMITS_FIELDS; f++) {
      const TypedNumber n = ReadTypedNumber(fields_[f]->text(), -1);
      read[f] = n.value;
      if (n.kind == TypedNumber::kNumber) continue;
      const QString why = QStringLiteral("%1 \"%2\": %3")
                              .arg(fieldName(f), fields_[f]->text().trimmed(),
                                   runtime_impl::TypedNumberFault(n, -1));
      mark(f, why);
      if (bad < 0) {
        bad = f;
        reason = why;
      }
    }
    if (bad < 0) {
      for (int i = 0; i < 3; i++) {
        values_.minimum[i] = read[2 * i];
        values_.maximum[i] = read[2 * i + 1];
      }
      values_.tolerance = read[LIMITS_FIELD_TOLERANCE];
      char fault[256] = "";
      if (hooks_.check) bad = hooks_.check(&values_, fault, sizeof fault);
      if (bad >= 0) {
        reason = QString::fromUtf8(fault);
        mark(bad < LIMITS_FIELDS ? bad : 0, reason);
      }
    }
    if (bad < 0) {
      accept();
      return;
    }
    fault_->setText(reason + u'.');
    fault_->show();
    fields_[bad < LIMITS_FIELDS ? bad : 0]->setFocus();
    std::printf("Soft limits not taken, the dialog stays open: %s\n", reason.toUtf8().constData());
    std::fflush(stdout);
  }

  QString fieldName(int f) const {
    if (f == LIMITS_FIELD_TOLERANCE) return QStringLiteral("Off-target tolerance");
    return QStringLiteral("%1 %2").arg(QChar("XYZ"[f / 2]), f % 2 == 0 ? QStringLiteral("minimum") : QStringLiteral("maximum"));
  }

  // Marks field `f` with `why`, or clears its mark for an empty `why`. The reason is also the
  // field's "fault" property, for tests.
  void mark(int f, const QString& why) {
    QLineEdit* field = fields_[f];
    field->setProperty("fault", why);
    field->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("color: #b00000; background: #ffe4e4;"));
    field->setToolTip(why.isEmpty() ? normalTips_[f] : why);
    if (why.isEmpty()) fault_->hide();
  }

  LimitsDialogHooks hooks_;
  LimitsDialogValues values_{};
  QLineEdit* fields_[LIMITS_FIELDS] = {};
  std::vector<QString> normalTips_;
  QLabel* fault_ = nullptr;
};

}  // namespace

int EditLimitsDialog(LimitsDialogValues* values, const LimitsDialogHooks* hooks) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  if (!values) return UIE_BAD_ARGUMENT;
  const LimitsDialogHooks none{nullptr, nullptr};
  LimitsDialog dialog(*values, hooks ? *hooks : none);
  if (dialog.exec() != QDialog::Accepted) return 0;
  *values = dialog.values();
  return 1;
}
