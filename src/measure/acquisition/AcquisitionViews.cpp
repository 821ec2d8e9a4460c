/*
 * Ties each acquisition list item's kept primary-plot views to the display keys of its "AcqMode"n
 * section of the software configuration. ViewAccess pairs one optional kept view with the data
 * type results in that slot carry. ViewKeys registers getter and setter pairs with ConfigBindings
 * that read through it, seeing a blank view when none is kept, and write through it, creating or
 * restarting the view or dropping the value when the data type is unknown. The setters hold
 * pointers into AcquisitionViews, so that struct must outlive the bindings.
 */
#include "measure/acquisition/AcquisitionViews.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "config/ConfigKeys.h"
#include "record/DataTypes.h"

namespace vireon {
namespace {

// The loop in BindAcquisitionViews gives item n the section "AcqMode"n, so the configuration's
// section count has to match the list's item count.
static_assert(kAcqSectionCount == kAcquisitionItemCount, "one \"AcqMode\" section per list item");

constexpr int kMaxDivisions = 40;  // what a plot draws
constexpr int kMaxSymbol = 255;
constexpr int kMaxColor = 0xFFFFFF;
constexpr int kFileOverlays = 5;  // "MC0".."MC4"
// Float passes these as the binding's bounds, so any finite value is accepted; a float field gets
// float's largest value, so a value read cannot overflow when it is cast to float.
constexpr double kAnyDouble = std::numeric_limits<double>::max();
constexpr double kAnyFloat = std::numeric_limits<float>::max();

// For example, Numbered("MC", 3) gives "MC3" and Numbered("Mkr_T", 2) gives "Mkr_T2".
std::string Numbered(std::string_view stem, std::size_t n) {
  return std::string(stem) + std::to_string(n);
}

// One kept view as the keys of a section see it: a view not kept reads as a blank one, and a key
// read goes into a view of the domain's data type, or nowhere when that is unknown.
struct ViewAccess {
  // Points at one slot of AcquisitionViews; data_type is nullopt when ResultDataType gives none
  // for the slot's type and domain.
  std::optional<PlotFormat>* view;
  std::optional<std::uint8_t> data_type;

  // A function-local static, so a getter on a view never kept returns default PlotFormat values
  // without creating the view.
  const PlotFormat& Read() const {
    static const PlotFormat kBlank;
    return *view ? **view : kBlank;
  }
  // Returns nullptr when the data type is unknown, so the value is dropped. Otherwise a missing
  // view, or one of another data type, is replaced by a default PlotFormat stamped with this data
  // type; a view already of that type keeps its other fields, so successive keys of a section fill
  // in one view.
  PlotFormat* Write() const {
    if (!data_type) return nullptr;
    if (!*view || (*view)->DataType != *data_type) {
      *view = PlotFormat{};
      (*view)->DataType = *data_type;
    }
    return &**view;
  }
};

// Binds keys of one section to fields of one view; `field` is a member of the view or a generic
// lambda giving a field of a (const or changeable) view.
class ViewKeys {
 public:
  // The lambdas below capture access_ by value, not this, so the bindings do not refer to the
  // ViewKeys, which lives only while the keys are bound.
  ViewKeys(ConfigBindings& software, std::string section, ViewAccess access)
      : software_(software), section_(std::move(section)), access_(access) {}

  // The getter casts the field to int; the setter goes through Store, which casts the value back
  // to the field's type after the binding has limited it to min .. max.
  template <typename Field>
  void Int(const std::string& key, int min, int max, Field field) const {
    software_.BindInteger(
        section_, key,
        [access = access_, field] { return static_cast<int>(std::invoke(field, access.Read())); },
        [access = access_, field](int value) { Store(access, field, value); }, min, max);
  }
  // Any finite value a field of its type holds.
  template <typename Field>
  void Float(const std::string& key, Field field) const {
    using Value = std::remove_cvref_t<decltype(std::invoke(field, std::declval<PlotFormat&>()))>;
    const double limit = std::is_same_v<Value, float> ? kAnyFloat : kAnyDouble;
    software_.BindFloat(
        section_, key,
        [access = access_, field] {
          return static_cast<double>(std::invoke(field, access.Read()));
        },
        [access = access_, field](double value) { Store(access, field, value); }, -limit, limit);
  }
  template <typename Field>
  void Bool(const std::string& key, Field field) const {
    software_.BindBool(
        section_, key, [access = access_, field] { return std::invoke(field, access.Read()); },
        [access = access_, field](bool value) { Store(access, field, value); });
  }
  template <typename Field>
  void String(const std::string& key, Field field) const {
    software_.BindString(
        section_, key, [access = access_, field] { return std::invoke(field, access.Read()); },
        [access = access_, field](std::string value) { Store(access, field, std::move(value)); });
  }
  // Overlay names are written only when set, so names read fill the list from the front.
  void Overlay(std::size_t n) const {
    // Reading an index past the list's end gives an empty name.
    software_.BindString(
        section_, Numbered("MC", n),
        [access = access_, n] {
          const StringList& names = access.Read().Overlays;
          return n < names.size() ? names[n] : std::string();
        },
        [access = access_, n](std::string name) {
          // An empty name is never stored, and a name whose index lies past the list's end is
          // appended rather than placed at n: with an empty list, reading only MC2 = "x" gives
          // Overlays ["x"].
          PlotFormat* view = name.empty() ? nullptr : access.Write();
          if (view == nullptr) return;
          if (n < view->Overlays.size()) {
            view->Overlays[n] = std::move(name);
          } else {
            view->Overlays.push_back(std::move(name));
          }
        });
  }

 private:
  // Converts the value read (int, double, bool or string) to the field's own type; a view that
  // cannot be written leaves it unused.
  template <typename Field, typename Value>
  static void Store(const ViewAccess& access, const Field& field, Value value) {
    if (PlotFormat* view = access.Write()) {
      auto& target = std::invoke(field, *view);
      target = static_cast<std::remove_reference_t<decltype(target)>>(std::move(value));
    }
  }

  ConfigBindings& software_;
  std::string section_;
  ViewAccess access_;
};

// The keys both views have; the time view's carry the suffix "_T".
void BindSharedKeys(const ViewKeys& keys, const std::string& suffix) {
  keys.Int("Curve0" + suffix, -1, kMaxColumns - 1, &PlotFormat::Curve0);
  keys.Int("Curve1" + suffix, -1, kMaxColumns - 1, &PlotFormat::Curve1);
  // One position key and one visibility key for each marker slot, its number appended after the
  // suffix.
  for (std::size_t m = 0; m < PlotFormat{}.Mkr.size(); ++m) {
    const auto position = [m](auto& f) -> auto& { return f.Mkr[m]; };
    const auto visible = [m](auto& f) -> auto& { return f.MkrVisible[m]; };
    keys.Float(Numbered("Mkr" + suffix, m), position);
    keys.Bool(Numbered("MkrVisible" + suffix, m), visible);
  }
  keys.Float("HStart" + suffix, &PlotFormat::HStart);
  keys.Float("HStop" + suffix, &PlotFormat::HStop);
  keys.Int("VNumDiv" + suffix, 1, kMaxDivisions, &PlotFormat::VNumDiv);
}

void BindColumnKeys(const ViewKeys& keys, const std::string& suffix) {
  // The frequency view's keys come out as "Wrap180_0", "Wrap180_1"..., the time view's as
  // "Wrap180_T0"...
  const std::string wrap = suffix.empty() ? "Wrap180_" : "Wrap180" + suffix;
  for (std::size_t c = 0; c < kMaxColumns; ++c) {
    // Builds a generic lambda that reaches member `member` of curve c on a const or changeable
    // view alike, so one field selector serves both getter and setter.
    const auto column = [c](auto member) {
      return [=](auto& f) -> auto& { return f.Curves[c].*member; };
    };
    keys.Bool(Numbered("VFormatLog" + suffix, c), column(&CurveFormat::ShowAsDb));
    keys.Float(Numbered("VScale" + suffix, c), column(&CurveFormat::PerDiv));
    keys.Float(Numbered("VRefVal" + suffix, c), column(&CurveFormat::RefValue));
    keys.Int(Numbered("VRefDiv" + suffix, c), 0, kMaxDivisions, column(&CurveFormat::RefDiv));
    keys.Bool(Numbered(wrap, c), column(&CurveFormat::WrapPhase));
  }
}

void BindFrequencyView(ConfigBindings& software, const std::string& section, ViewAccess view) {
  const ViewKeys keys(software, section, view);
  BindSharedKeys(keys, "");
  keys.String("WeightFile", &PlotFormat::WeightFile);
  keys.Float("DelayShift", &PlotFormat::DelayShift);
  keys.Float("XRefVal", &PlotFormat::XRefVal);
  keys.Float("ZScale", &PlotFormat::ZScale);
  keys.String("RefFile", &PlotFormat::RefFile);
  keys.Bool("HFormatLog", &PlotFormat::HFormatLog);
  keys.Bool("HGridLabelDown", &PlotFormat::HGridLabelDown);
  keys.Float("MagOffset", &PlotFormat::MagOffset);
  BindColumnKeys(keys, "");
  keys.Int("ScaledForA", -1, kMaxColumns - 1, &PlotFormat::ScaledForA);
  keys.Int("ScaledForB", -1, kMaxColumns - 1, &PlotFormat::ScaledForB);
  for (std::size_t n = 0; n < kFileOverlays; ++n) keys.Overlay(n);
  keys.Bool("MPUse", &PlotFormat::MPUse);
  keys.Bool("MPShowLegends", &PlotFormat::MPShowLegends);
  // One symbol key (0 .. 255) and one colour key (0 .. 0xFFFFFF) for each Identification entry.
  for (std::size_t k = 0; k < PlotFormat{}.Identification.size(); ++k) {
    const auto symbol = [k](auto& f) -> auto& { return f.Identification[k].Symbol; };
    const auto colour = [k](auto& f) -> auto& { return f.Identification[k].Color; };
    keys.Int(Numbered("TID", k), 0, kMaxSymbol, symbol);
    keys.Int(Numbered("TrCol", k), 0, kMaxColor, colour);
  }
}

// The time view binds only the shared and column keys, all carrying "_T".
void BindTimeView(ConfigBindings& software, const std::string& section, ViewAccess view) {
  const ViewKeys keys(software, section, view);
  BindSharedKeys(keys, "_T");
  BindColumnKeys(keys, "_T");
}

}  // namespace

// Every wavelet-class type maps to the item of WaveletMaxLevel, so all of them read and write one
// slot.
int KeptViewItem(AcqType acq_type) {
  const bool wavelet = FactsOf(acq_type).acq_class == AcqClass::kWavelet;
  return ItemOfAcqType(wavelet ? AcqType::WaveletMaxLevel : acq_type);
}

// Every time result is a record of samples; the frequency results as the analysis of each type
// makes them.
std::optional<std::uint8_t> ResultDataType(AcqType acq_type, ResultDomain domain) {
  using enum AcqType;
  // A time result always has the time-domain data type, whatever the acquisition type.
  if (domain == ResultDomain::kTime) return kTimeDomain;
  switch (acq_type) {
    case ImpulseViaChirp:
    case FreqRespMagPhase:
    case FreqRespMag1ch:
    case FreqRespMag2ch:
    case FreqRespLiveMonitor:
      return kFrequencyResponse;
    case SpectrumFft1ch:
      return kSpectrum;
    case SpectrumRta1ch:
    case SpectrumRta2ch:
      return kRtaBands;
    case ComponentTrack1ch:
    case ComponentTrack2ch:
      return kComponentTrack;
    default:
      // Any other type gets no data type, so keys read for its frequency view are ignored.
      return std::nullopt;
  }
}

bool IsShowableView(const PlotFormat& view) {
  return std::isfinite(view.HStart) && std::isfinite(view.HStop) && view.HStart < view.HStop &&
         (!view.HFormatLog || view.HStart > 0.0);
}

void BindAcquisitionViews(ConfigBindings& software, AcquisitionViews& views) {
  for (int item = 0; item < kAcquisitionItemCount; ++item) {
    // Dereferenced unchecked: every item from 0 to kAcquisitionItemCount - 1 is expected to map to
    // an acquisition type.
    const AcqType acq_type = *AcqTypeOfItem(item);
    const std::string section = Numbered("AcqMode", static_cast<std::size_t>(item));
    const auto n = static_cast<std::size_t>(item);
    BindFrequencyView(software, section,
                      {&views.frequency[n], ResultDataType(acq_type, ResultDomain::kFrequency)});
    BindTimeView(software, section,
                 {&views.time[n], ResultDataType(acq_type, ResultDomain::kTime)});
  }
  // The wavelet slot's frequency view is bound a second time under this section, so both sections
  // read into and write from the same view.
  const auto wavelet = static_cast<std::size_t>(KeptViewItem(AcqType::WaveletMaxLevel));
  BindFrequencyView(software, "AcqMode WaveletPrimaryINI",
                    {&views.frequency[wavelet],
                     ResultDataType(AcqType::WaveletMaxLevel, ResultDomain::kFrequency)});
}

// Only kept views change, and only columns 1 to 4, or fewer when Curves is shorter; column 0 keeps
// its flags.
void ForceOldColumnFlags(AcquisitionViews& views) {
  for (AcquisitionViews::Kept* kept : {&views.frequency, &views.time}) {
    for (std::optional<PlotFormat>& view : *kept) {
      if (!view) continue;
      for (std::size_t column = 1; column <= 4 && column < view->Curves.size(); ++column) {
        view->Curves[column].ShowAsDb = true;
        view->Curves[column].WrapPhase = true;
      }
    }
  }
}

}  // namespace vireon
