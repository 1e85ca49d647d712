#include "app/QbCheck.h"

#include "qb1/QbConverter.h"

namespace orvanex {
namespace {

// The job's QB-1 check contract over the QB-1 converter.
class QbCheck : public QbCheckContract {
 public:
  int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
              std::uint32_t* written) override {
    return converter_.Convert(data, size, area, capacity, *written);
  }

 private:
  QbConverter converter_;
};

}  // namespace

std::unique_ptr<QbCheckContract> MakeQbCheck() { return std::make_unique<QbCheck>(); }

}  // namespace orvanex
