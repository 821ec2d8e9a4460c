#include "postprocess/ui/PostProcessConfigForm.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vireon {

PostProcessConfigForm::PostProcessConfigForm(const char* name, ConfigWindowHooks hooks,
                                             QWidget* parent)
    : QWidget(parent, Qt::Tool), hooks_(std::move(hooks)) {
  setObjectName(name);
  auto* rows = new QVBoxLayout(this);
  operation_panels_ = new QVBoxLayout;
  common_panels_ = new QVBoxLayout;
  rows->addLayout(operation_panels_);
  rows->addLayout(common_panels_);
  auto* apply = new QPushButton("Do PostProcess", this);
  apply->setObjectName("bbDoPostProcess");
  apply->setAutoDefault(false);
  connect(apply, &QPushButton::clicked, this, [this] { hooks_.do_postprocess(); });
  rows->addWidget(apply);
  rows->addStretch();
}

void PostProcessConfigForm::AddOperationPanel(PostProcessCode operation, const QString& caption,
                                              QWidget* panel) {
  panels_.push_back({operation, caption, panel});
  operation_panels_->addWidget(panel);
  panel->setVisible(operation == operation_);
}

void PostProcessConfigForm::AddCommonPanel(QWidget* panel) { common_panels_->addWidget(panel); }

void PostProcessConfigForm::ShowOperation(PostProcessCode operation) {
  operation_ = operation;
  for (const OperationPanel& shown : panels_) {
    shown.panel->setVisible(shown.operation == operation);
    if (shown.operation == operation) setWindowTitle(shown.caption);
  }
  Refresh();
  adjustSize();
}

void PostProcessConfigForm::Edited() {
  hooks_.changed();
  Refresh();
}

void PostProcessConfigForm::closeEvent(QCloseEvent* event) {
  hooks_.closed(pos().y(), pos().x());
  QWidget::closeEvent(event);
}

}  // namespace vireon
