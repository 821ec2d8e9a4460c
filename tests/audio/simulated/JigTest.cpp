// The impedance jig: its filter against reference designs and against the circuit's own
// impedance, and its place in the card's chain.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "CardRig.h"
#include "audio/devices/simulated/BenchFile.h"
#include "audio/devices/simulated/IirDesign.h"
#include "audio/devices/simulated/JigTransfer.h"
#include "audio/devices/simulated/StageFilter.h"

namespace vireon {
namespace {

using Complex = std::complex<long double>;
constexpr long double kPi = std::numbers::pi_v<long double>;

struct JigCase {
  BenchJig jig;
  int rate;
  std::vector<double> b;
  std::vector<double> a;
};

// b and a from scipy 1.10.1: scipy.signal.bilinear(num, den, fs=rate) of H(s) = Zp / (Rr + Zp),
// whose polynomials were built in numpy from the driver's motional admittance
// 1/Res + 1/(s Lces) + s Cmes (not from parallel impedances, as the code does), leading zeros
// trimmed with numpy.trim_zeros.
const std::vector<JigCase>& Cases() {
  static const std::vector<JigCase> cases = {
      {{10, ResistorLoad{8}, 0}, 48000, {0.4444444444444444}, {1.0}},
      {{10, ResistorLoad{8}, 100}, 44100, {0.425531914893617}, {1.0}},
      {{10, DriverLoad{6.2, 0.0005, 42, 3.1, 0.45}, 0},
       44100,
       {0.8342757049210604, -2.292961631732665, 2.086259613777071, -0.6275663356313979},
       {1.0, -2.4583604090309574, 1.920541247193349, -0.46216162983788783}},
      // Without voice-coil inductance the degree drops from 3 to 2.
      {{8.2, DriverLoad{6.2, 0.0, 42, 3.1, 0.45}, 0},
       48000,
       {0.43204799950129014, -0.8580803767098227, 0.42604534533087696},
       {1.0, -1.9929608749389427, 0.9929909944489042}},
      {{10, DriverLoad{3.4, 0.00021, 120, 6.5, 0.38}, 47500},
       96000,
       {0.813831729462576, -2.3113727075762887, 2.1840733569901816, -0.6865245819134402},
       {1.0, -2.4976201819290385, 1.998547690487796, -0.5008967777100614}},
      {{10, Driver2Load{{5.8, 0.0003, 55, 4, 0.6}, 0.0008, 3.5}, 0},
       96000,
       {0.8698584575053416, -3.2009268586531596, 4.391565918546529, -2.6597350296623836,
        0.5992375993884465},
       {1.0, -3.455292396433363, 4.38565534825075, -2.405369416774617, 0.4750067022971306}},
      // Both inductances 0: degree 2 again, with a probe of 1 kOhm across the load.
      {{22, Driver2Load{{5.8, 0.0, 28, 2.5, 0.33}, 0.0, 3.5}, 1000},
       48000,
       {0.20858664485657238, -0.414564395930107, 0.20598053563486884},
       {1.0, -1.9961704523754584, 0.9961838603263408}},
  };
  return cases;
}

// The load's impedance at the angular frequency w, straight from the circuit in complex
// arithmetic.
Complex LoadImpedance(const JigLoad& load, long double w) {
  const Complex jw(0, w);
  if (const auto* resistor = std::get_if<ResistorLoad>(&load)) return resistor->r;
  const auto driver_z = [&](const DriverLoad& d) {
    const long double re = d.re;
    const long double resonance = 2 * kPi * d.fs;
    const long double lces = re / (resonance * d.qes);
    const long double cmes = 1 / (resonance * resonance * lces);
    const long double res = re * d.qms / d.qes;
    return re + jw * static_cast<long double>(d.le) +
           1.0L / (1 / res + 1.0L / (jw * lces) + jw * cmes);
  };
  if (const auto* driver = std::get_if<DriverLoad>(&load)) return driver_z(*driver);
  const auto& driver2 = std::get<Driver2Load>(load);
  const long double r2 = driver2.r2;
  const Complex l2 = jw * static_cast<long double>(driver2.l2);
  return driver_z(driver2.driver) + r2 * l2 / (r2 + l2);
}

// What the bilinear transform must give at f: the analog divider at the prewarped frequency.
Complex ExpectedResponse(const BenchJig& jig, int rate, double hz) {
  const long double w = 2.0L * rate * std::tan(kPi * hz / rate);
  const long double probe = jig.probe1;
  const long double rr = jig.rr;
  Complex zp = LoadImpedance(jig.load, w);
  if (probe > 0) zp = zp * probe / (zp + probe);
  return zp / (rr + zp);
}

TEST(JigTest, CoefficientsMatchTheReferenceDesigns) {
  for (const JigCase& c : Cases()) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, load " << c.jig.load.index() << ", Rr "
                                    << c.jig.rr << ", probe " << c.jig.probe1);
    const DigitalTransfer digital = BilinearTransform(JigVoltageRatio(c.jig), c.rate);
    ASSERT_EQ(digital.b.size(), c.b.size());
    ASSERT_EQ(digital.a.size(), c.a.size());
    for (std::size_t i = 0; i < c.b.size(); ++i) {
      EXPECT_NEAR(digital.b[i], c.b[i], 1e-12) << "b" << i;
      EXPECT_NEAR(digital.a[i], c.a[i], 1e-12) << "a" << i;
    }
  }
}

// The filter as run, by the DFT of its impulse response, against the divider's closed form:
// catches a wrong design and a wrong recursion alike. The slowest decay (about 800 samples) is
// long gone after 2^15 samples. A direct form of order four with poles this near z = 1 keeps
// about eight digits at low frequencies, still far finer than a count of a 24-bit capture.
TEST(JigTest, TheFilterIsTheDividerAtThePrewarpedFrequency) {
  for (const JigCase& c : Cases()) {
    StageFilter filter(BilinearTransform(JigVoltageRatio(c.jig), c.rate));
    std::vector<long double> impulse_response(1 << 15);
    for (std::size_t n = 0; n < impulse_response.size(); ++n) {
      impulse_response[n] = filter.Process(n == 0 ? 1.0 : 0.0);
    }
    for (const double hz : {5.0, 30.0, 47.0, 130.0, 1000.0, 9000.0, 20000.0}) {
      SCOPED_TRACE(testing::Message()
                   << c.rate << " Hz, load " << c.jig.load.index() << " at " << hz << " Hz");
      Complex measured = 0;
      for (std::size_t n = 0; n < impulse_response.size(); ++n) {
        measured += impulse_response[n] * std::polar(1.0L, -2 * kPi * hz * n / c.rate);
      }
      EXPECT_LT(std::abs(measured - ExpectedResponse(c.jig, c.rate, hz)), 1e-8L);
    }
  }
}

std::vector<StereoFrame> Capture(const Bench& bench, std::span<const StereoFrame> played,
                                 int rate) {
  SimulatedCard card(bench, SimulatedCard::Clock::kFast);
  return Loopback(card, played, played.size(), WaveFormat{rate, 24});
}

// Two tones on output 1 through the card, in volts: input 1 carries them as the divider shapes
// them, then its gain; input 2 the drive itself, read on a 2 V scale.
TEST(JigTest, InputOneHearsTheLoadAndInputTwoTheDrive) {
  constexpr int kRate = 48000;
  constexpr std::size_t kWindow = 4800;  // 10 Hz bins
  constexpr std::size_t kSettle = 1 << 14;
  const double tones[] = {40.0, 2500.0};
  Bench bench;
  bench.output_volts = 2.0;
  bench.jig = BenchJig{10, DriverLoad{6.2, 0.0005, 42, 3.1, 0.45}, 47500};
  bench.inputs[0].source = InputSource::kJig;
  bench.inputs[0].gain = 0.25;
  bench.inputs[1].source = InputSource::kOutput1;
  bench.inputs[1].volts = 2.0;
  std::vector<StereoFrame> played(kSettle + kWindow);
  for (std::size_t n = 0; n < played.size(); ++n) {
    long double x = 0;
    for (const double hz : tones) x += 0.4L * std::sin(2 * kPi * hz * n / kRate);
    played[n] = {static_cast<std::int32_t>(std::lround(x * kFullScale24)), 0};
  }
  const std::vector<StereoFrame> captured = Capture(bench, played, kRate);
  for (std::size_t n = 0; n < played.size(); ++n) ASSERT_EQ(captured[n][1], played[n][0]) << n;
  for (const double hz : tones) {
    Complex in = 0;
    Complex out = 0;
    for (std::size_t n = kSettle; n < played.size(); ++n) {
      const Complex turn = std::polar(1.0L, -2 * kPi * hz * n / kRate);
      in += static_cast<long double>(played[n][0]) * turn;
      out += static_cast<long double>(captured[n][0]) * turn;
    }
    const Complex measured = out / (in * 2.0L * 0.25L);
    EXPECT_LT(std::abs(measured - ExpectedResponse(*bench.jig, kRate, hz)), 1e-6L) << hz;
  }
}

}  // namespace
}  // namespace vireon
