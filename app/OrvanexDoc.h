#pragma once

#include <QObject>

namespace orvanex {

// The document of the single-document program. It holds nothing, reads
// nothing and writes nothing: every conversion goes from file to file.
class COrvanexDoc : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
};

}  // namespace orvanex
