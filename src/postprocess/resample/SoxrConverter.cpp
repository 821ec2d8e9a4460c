#include "postprocess/resample/SoxrConverter.h"

#include <soxr.h>

#include <cmath>
#include <memory>

namespace vireon {
namespace {

struct SoxrDeleter {
  void operator()(soxr* resampler) const { soxr_delete(resampler); }
};
using SoxrHandle = std::unique_ptr<soxr, SoxrDeleter>;

SoxrHandle CreateResampler(double from_rate, double to_rate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  SoxrHandle resampler(soxr_create(from_rate, to_rate, 1, &error, &io, &quality, &runtime));
  if (error != nullptr) resampler.reset();
  return resampler;
}

}  // namespace

std::vector<float> SoxrConverter::Convert(std::span<const float> samples, double from_rate,
                                          double to_rate) const {
  // No conversion to make, or none that means anything: the samples as they are.
  if (!(from_rate > 0) || !(to_rate > 0) || from_rate == to_rate) {
    return {samples.begin(), samples.end()};
  }
  const auto wanted = static_cast<std::size_t>(
      std::llround(to_rate / from_rate * static_cast<double>(samples.size())));
  std::vector<float> output(wanted, 0.0f);
  const SoxrHandle resampler = CreateResampler(from_rate, to_rate);
  if (!resampler) return output;
  // soxr trims its own filter delay, so the input followed by the flush (no input) yields the
  // aligned signal; stop once the requested length is filled.
  std::size_t used = 0;
  std::size_t produced = 0;
  while (produced < wanted) {
    const bool input_left = used < samples.size();
    std::size_t taken = 0;
    std::size_t made = 0;
    const soxr_error_t error = soxr_process(
        resampler.get(), input_left ? samples.data() + used : nullptr, samples.size() - used,
        &taken, output.data() + produced, wanted - produced, &made);
    if (error != nullptr) break;
    used += taken;
    produced += made;
    if (taken == 0 && made == 0) break;  // flushed: nothing more will come
  }
  return output;
}

}  // namespace vireon
