#pragma once

#include <QValidator>

// Limits what the user types into a line edit to a number of characters
// without cutting a longer text the field is given (QLineEdit::setMaxLength
// would cut a text set with setText). A given text longer than the limit is
// kept whole; typing may then not make the field longer than that text.
namespace orvanex {

class TypingLimitValidator : public QValidator {
 public:
  TypingLimitValidator(int limit, QObject* parent);

  // Call before setting a text of this length on the field.
  void SetGivenLength(qsizetype length) { given_ = length; }

  State validate(QString& input, int& pos) const override;

 private:
  qsizetype limit_;
  qsizetype given_ = 0;
};

}  // namespace orvanex
