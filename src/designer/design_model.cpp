#include "designer/design_model.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/presentation.h"
#include "design/as_built.h"
#include "design/e_series.h"
#include "design/tolerance.h"

namespace {

Series SeriesAt(int index) {
  constexpr Series all[] = {Series::E3,  Series::E6,  Series::E12,
                            Series::E24, Series::E48, Series::E96};
  return all[index < 0 || index >= kSeriesCount ? 3 : index];
}

// A field as the design library reads it: a plain number in its selector's
// unit, or a spelling whose suffix names the unit.
FieldNumber NumberOf(Quantity quantity, const FieldValue& field) {
  return ReadFieldText(quantity, field.text, field.unitIndex).number;
}

int Clamp(int index, size_t size) {
  return index < 0 || static_cast<size_t>(index) >= size ? 0 : index;
}

template <typename Part>
int IndexNamed(const std::vector<Part>& parts, const char* name) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return 0;
}

// "50を超え100未満", "25以上100未満": an interval in the window's words.
std::string IntervalText(const Interval& allowed, const std::string& unit) {
  return NumberText(allowed.low) + unit + (allowed.lowIncluded ? "以上" : "を超え") +
         NumberText(allowed.high) + unit + (allowed.highIncluded ? "以下" : "未満");
}

// "1 Ω〜1000 MΩ": a range of part values.
std::string PartRangeText(const Interval& allowed, bool resistor) {
  // The presentation takes capacitance in picofarads.
  const double scale = resistor ? 1 : 1e12;
  const ResultKind kind = resistor ? ResultKind::Resistance : ResultKind::Capacitance;
  return ShownText(kind, allowed.low * scale) + "〜" + ShownText(kind, allowed.high * scale);
}

std::string PercentText(double fraction) { return RoundedText(fraction * 100, 3) + " %"; }

const char* FieldName(QueryField field, int mode) {
  switch (field) {
    case QueryField::Mode:
      return "動作モード";
    case QueryField::Target:
      return mode == 3 ? "パルス幅" : "周波数";
    case QueryField::Duty:
      return "デューティー比";
    case QueryField::RaLow:
    case QueryField::RaHigh:
      return "Ra";
    case QueryField::RbLow:
    case QueryField::RbHigh:
      return "Rb";
    case QueryField::CLow:
    case QueryField::CHigh:
      return "C";
    case QueryField::Rows:
      return "表示件数";
    case QueryField::Vcc:
      return "電源電圧";
    case QueryField::ResistorTolerance:
      return "抵抗の許容差";
    case QueryField::CapacitorTolerance:
      return "コンデンサの許容差";
    case QueryField::AsBuiltParts:
      return "実回路の部品";
    case QueryField::MaxFrequency:
      return "最高周波数";
  }
  return "";
}

bool IsRange(QueryField field) {
  switch (field) {
    case QueryField::RaLow:
    case QueryField::RaHigh:
    case QueryField::RbLow:
    case QueryField::RbHigh:
    case QueryField::CLow:
    case QueryField::CHigh:
      return true;
    default:
      return false;
  }
}

// What a field takes, for a spelling it cannot read.
const char* Spellings(Quantity quantity) {
  switch (quantity) {
    case Quantity::Resistance:
      return "数値（単位は右の一覧）か、k・M 付きの値：470、4.7k、4k7、100R、2.2M";
    case Quantity::Capacitance:
      return "数値（単位は右の一覧）か、p・n・u・m 付きの値：100p、4.7n、4n7、0.1u";
    case Quantity::Frequency:
    case Quantity::Period:
      return "数値（単位は右の一覧）か、Hz・k・M・s 付きの値：1000、1k、1 kHz、1.5MHz、0.001s";
    case Quantity::Duty:
      break;
  }
  return "% の数値：60 または 60%";
}

// The field of the request a problem concerns, with what it measures.
struct TypedField {
  std::string name;
  Quantity quantity;
  FieldValue value;
};
std::optional<TypedField> TypedFieldOf(const DesignRequest& r, QueryField field) {
  switch (field) {
    case QueryField::Target:
      return TypedField{r.mode == 3 ? "パルス幅" : "周波数", Quantity::Frequency, r.timing};
    case QueryField::Duty:
      return TypedField{"デューティー比", Quantity::Duty, {r.duty, 0}};
    case QueryField::RaLow:
      return TypedField{"Raの下限", Quantity::Resistance, r.raMin};
    case QueryField::RaHigh:
      return TypedField{"Raの上限", Quantity::Resistance, r.raMax};
    case QueryField::RbLow:
      return TypedField{"Rbの下限", Quantity::Resistance, r.rbMin};
    case QueryField::RbHigh:
      return TypedField{"Rbの上限", Quantity::Resistance, r.rbMax};
    case QueryField::CLow:
      return TypedField{"Cの下限", Quantity::Capacitance, r.cMin};
    case QueryField::CHigh:
      return TypedField{"Cの上限", Quantity::Capacitance, r.cMax};
    default:
      return std::nullopt;
  }
}

std::string StalledText(AsBuiltStatus status, int mode) {
  switch (status) {
    case AsBuiltStatus::Oscillates:
      return "";
    case AsBuiltStatus::ChargeStalls:
      return mode == 3 ? "実回路ではパルスが終わりません（Cがしきい値に届かない）"
                       : "実回路では発振しません（Cがしきい値に届かない）";
    case AsBuiltStatus::DischargeStalls:
      return "実回路では発振しません（Cがトリガーレベルまで下がらない）";
    case AsBuiltStatus::HoldTooHigh:
      return "実回路ではパルスが出ません（7番ピンがCを保持できない）";
    case AsBuiltStatus::Impractical:
      return mode == 3 ? "実回路ではパルスが1日を超えるか1ns未満です（実用的でない）"
                       : "実回路では周期が1日を超えるか1ns未満です（実用的でない）";
    case AsBuiltStatus::NotConverged:
      return "実回路の値が定まりません（この部品では計算が収束しない）";
    case AsBuiltStatus::InvalidParts:
      break;
  }
  return "実回路の値を求められません（電源電圧か部品が正でない）";
}

}  // namespace

int DefaultTimer() { return IndexNamed(TimerParts(), Defaults().timer); }
int DefaultDiode() { return IndexNamed(DiodeParts(), Defaults().diode); }

DesignQuery QueryOf(const DesignRequest& request) {
  DesignQuery query;
  query.mode = request.mode;
  query.target = NumberOf(Quantity::Frequency, request.timing);
  query.duty = NumberOf(Quantity::Duty, {request.duty, 0});
  query.resistors = SeriesAt(request.resistorSeries);
  query.capacitors = SeriesAt(request.capacitorSeries);
  query.ra = {NumberOf(Quantity::Resistance, request.raMin),
              NumberOf(Quantity::Resistance, request.raMax)};
  query.rb = {NumberOf(Quantity::Resistance, request.rbMin),
              NumberOf(Quantity::Resistance, request.rbMax)};
  query.c = {NumberOf(Quantity::Capacitance, request.cMin),
             NumberOf(Quantity::Capacitance, request.cMax)};
  query.rows = request.rows;
  BuildParts parts;
  parts.vcc = request.vcc;
  parts.timer = TimerParts()[static_cast<size_t>(Clamp(request.timer, TimerParts().size()))];
  parts.diode = DiodeParts()[static_cast<size_t>(Clamp(request.diode, DiodeParts().size()))];
  query.asBuilt = parts;
  query.ranking = request.rankAsBuilt ? Ranking::AsBuilt : Ranking::Ideal;
  return query;
}

std::string ProblemText(const DesignProblem& p, int mode) {
  const std::string name = FieldName(p.field, mode);
  const bool low =
      p.field == QueryField::RaLow || p.field == QueryField::RbLow || p.field == QueryField::CLow;
  const bool resistor = p.field != QueryField::CLow && p.field != QueryField::CHigh;
  switch (p.kind) {
    case ProblemKind::Empty:
      return name + "を入力してください";
    case ProblemKind::NotANumber:
      if (IsRange(p.field)) return name + "の" + (low ? "下限" : "上限") + "が数値ではありません";
      return name + "が適切ではありません";
    case ProblemKind::OutOfRange:
      if (IsRange(p.field))
        return name + "の範囲が適切ではありません（" + PartRangeText(p.allowed, resistor) + "）";
      switch (p.field) {
        case QueryField::Duty:
          return name + "が適切ではありません（" + IntervalText(p.allowed, "") +
                 "の間で入力してください）";
        case QueryField::Rows:
          return name + "は" + NumberText(p.allowed.low) + "〜" + NumberText(p.allowed.high) +
                 "件で指定してください";
        case QueryField::Vcc:
          return name + "は" + NumberText(p.allowed.low) + "〜" + NumberText(p.allowed.high) +
                 " Vで指定してください（5、3.3V、12 V のように）";
        case QueryField::ResistorTolerance:
        case QueryField::CapacitorTolerance:
          return name + "は" + NumberText(p.allowed.low * 100) + "〜" +
                 NumberText(p.allowed.high * 100) + " %で指定してください";
        case QueryField::Target:
          return name + "が適切ではありません（" + (mode == 3 ? "0秒" : "0 Hz") +
                 "を超える値を入力してください）";
        default:
          return name + "が適切ではありません";
      }
    case ProblemKind::NotInMode:
      return std::string(ModeOf(mode).caption) + "には" + name + "がありません";
    case ProblemKind::RangeInverted:
      return name + "の範囲の下限が上限を超えています";
    case ProblemKind::NoSeriesValue:
      return name + "の範囲に" + std::string(SeriesName(p.series)) + "の値がありません";
    case ProblemKind::NeedsAsBuilt:
      return "実回路で並べるには実回路の部品を選んでください";
    case ProblemKind::NothingOscillates:
      break;
  }
  return "この範囲の部品では発振する組み合わせがありません";
}

std::string RefusalText(const std::string& name, const std::string& text, Quantity quantity,
                        const EntryReading& reading) {
  const std::string quoted = name + "：「" + text + "」";
  switch (reading.refusal) {
    case EntryRefusal::NeedsUnit:
      return quoted + "には単位が要ります（" + reading.respelling +
             " のように pF・nF・μF・mF で入力してください）";
    case EntryRefusal::UnitNotOffered:
      return quoted + "の単位はこの欄にありません（" + reading.respelling + " と入力してください）";
    default:
      break;
  }
  return quoted + "は読めません（" + Spellings(quantity) + "）";
}

std::string RowAdviceText(const RowAdvice& a, int mode) {
  const std::string part = a.part == 'b' ? "Rb" : "Ra";
  switch (a.kind) {
    case RowAdviceKind::ResistorTooLow:
      return part + "が" + ShownText(ResultKind::Resistance, a.limit) + "未満（電流が大きい）";
    case RowAdviceKind::ResistorTooHigh:
      return part + "が" + ShownText(ResultKind::Resistance, a.limit) +
             "超（入力電流で時間がずれる）";
    case RowAdviceKind::Misses:
      return std::string(a.asBuilt ? "実回路で" : "") + "目標から" + PercentText(a.limit) +
             "以上ずれる（" + PercentText(a.value) + "）";
    case RowAdviceKind::AsBuiltStops:
      break;
  }
  return StalledText(a.status, mode);
}

std::string TargetAdviceText(const TargetAdvice& a, int mode, const std::string& timer) {
  switch (a.kind) {
    case TargetAdviceKind::FrequencyTooHigh:
      return "目標の周波数が" + ShownText(ResultKind::Frequency, a.limit) +
             "を超えています（555タイマーの動作範囲の外）";
    case TargetAdviceKind::DutyImpractical:
      return "デューティー比" + NumberText(a.limit) +
             " %"
             "未満は2·RbをRaに極めて近づける必要があります（部品の許容差で発振しないことがあります"
             "）";
    case TargetAdviceKind::SupplyOutsideDatasheet:
      return "電源電圧" + NumberText(a.value) + " Vは" + timer + "のデータシートの範囲（" +
             NumberText(a.reach.low) + "〜" + NumberText(a.reach.high) +
             " V）の外です（実回路の値は保証されません）";
    case TargetAdviceKind::RankingNotProven:
      return "ダイオードの蓄積電荷を含む実回路の並べ替えは、有望な" + NumberText(a.value) +
             "通りを計算して打ち切りました（表の外により良い組み合わせがあるかもしれません）";
    case TargetAdviceKind::BestMisses:
      break;
  }
  std::string text = "最良の組み合わせでも目標から" + PercentText(a.value) + "ずれます";
  const ResultKind timing = mode == 3 ? ResultKind::Period : ResultKind::Frequency;
  switch (a.reason) {
    case MissReason::DutyOutOfReach:
      return text + "（この範囲と系列のRaとRbで得られるデューティー比は" + DutyText(a.reach.low) +
             "〜" + DutyText(a.reach.high) +
             "：RaかRbの範囲を広げるか、より細かい系列を選んでください）";
    case MissReason::TargetOutOfReach:
      return text + "（この範囲で得られるのは" + ShownText(timing, a.reach.low) + "〜" +
             ShownText(timing, a.reach.high) + "：部品の範囲を広げてください）";
    case MissReason::RankAsBuilt:
      return text + "（実回路の値で並べ替えてください）";
    case MissReason::StepsTooCoarse:
      return text + "（より細かい系列を選ぶか、部品の範囲を広げてください）";
    case MissReason::None:
      break;
  }
  return text;
}

DesignResult RunDesign(const DesignRequest& request) {
  const DesignAnswer answer = DesignParts(QueryOf(request));
  DesignResult result;
  const int mode = answer.mode;
  result.mode = mode;
  result.targetTiming = answer.targetTiming;
  result.targetDuty = answer.targetDuty;
  if (!answer.Ok()) {
    result.problems = answer.problems;
    for (const DesignProblem& p : answer.problems) {
      std::string text = ProblemText(p, mode);
      // A spelling the grammar refused: say what was typed and what the
      // field takes.
      if (p.kind == ProblemKind::NotANumber)
        if (const std::optional<TypedField> f = TypedFieldOf(request, p.field)) {
          const FieldText read = ReadFieldText(f->quantity, f->value.text, f->value.unitIndex);
          text = RefusalText(f->name, f->value.text, f->quantity, read.refusal);
        }
      result.problemTexts.push_back(std::move(text));
    }
    const DesignProblem& first = answer.problems.front();
    result.problem = result.problemTexts.front();
    if (first.kind == ProblemKind::NothingOscillates && request.rankAsBuilt)
      result.problem = "この範囲の部品では実回路で発振する組み合わせがありません";
    return result;
  }
  for (const DesignRowFigures& x : answer.rows) {
    DesignRow row;
    row.rank = x.rank;
    row.ra = x.ra;
    row.rb = x.rb;
    row.c = x.c;
    row.timing = x.ideal.timing;
    row.duty = x.ideal.duty;
    row.timingError = x.ideal.timingError;
    row.dutyError = x.ideal.dutyError;
    if (x.asBuilt && x.asBuilt->works) {
      row.asBuiltWorks = true;
      row.asBuiltTiming = x.asBuilt->timing;
      row.asBuiltDuty = x.asBuilt->duty;
      row.asBuiltTimingError = x.asBuilt->timingError;
      row.asBuiltDutyError = x.asBuilt->dutyError;
    }
    for (const RowAdvice& a : x.advice) row.warnings.push_back(RowAdviceText(a, mode));
    result.rows.push_back(std::move(row));
  }
  const std::string timer =
      TimerNames()[static_cast<size_t>(Clamp(request.timer, TimerParts().size()))];
  for (const TargetAdvice& a : answer.advice)
    result.notes.push_back(TargetAdviceText(a, mode, timer));
  return result;
}

std::vector<std::string> TimerNames() {
  std::vector<std::string> names;
  for (const TimerPart& part : TimerParts()) names.push_back(part.name);
  return names;
}

std::vector<std::string> DiodeNames() {
  std::vector<std::string> names;
  for (const DiodePart& part : DiodeParts()) names.push_back(part.name);
  return names;
}

std::string TimerSource(int timer) {
  return TimerParts()[static_cast<size_t>(Clamp(timer, TimerParts().size()))].source;
}

std::string DiodeSource(int diode) {
  return DiodeParts()[static_cast<size_t>(Clamp(diode, DiodeParts().size()))].source;
}

SpreadFigures SpreadOf(int mode, const DesignRow& row, double resistorTolerance,
                       double capacitorTolerance) {
  const ToleranceSpread s = SpreadOverTolerances(mode, row.ra.value, row.rb.value, row.c.value,
                                                 resistorTolerance, capacitorTolerance);
  return {s.timingMin, s.timingMax, s.dutyMin, s.dutyMax, s.MayStop()};
}

BuildParts PartsOf(const DesignRequest& request) {
  BuildParts build;
  build.vcc = request.vcc;
  build.timer = TimerParts()[static_cast<size_t>(Clamp(request.timer, TimerParts().size()))];
  build.diode = DiodeParts()[static_cast<size_t>(Clamp(request.diode, DiodeParts().size()))];
  return build;
}

std::optional<TimingScene> SceneOf(int mode, const DesignRow& row, const DesignRequest& request) {
  if (request.rankAsBuilt)
    return AsBuiltScene({mode, row.ra.value, row.rb.value, row.c.value}, PartsOf(request));
  return IdealScene(mode, row.ra.value, row.rb.value, row.c.value);
}

SpreadFigures SpreadOf(int mode, const DesignRow& row, double resistorTolerance,
                       double capacitorTolerance, const DesignRequest& request) {
  if (!request.rankAsBuilt) return SpreadOf(mode, row, resistorTolerance, capacitorTolerance);
  const ToleranceSpread s =
      SpreadOverTolerancesAsBuilt({mode, row.ra.value, row.rb.value, row.c.value}, PartsOf(request),
                                  resistorTolerance, capacitorTolerance);
  return {s.timingMin, s.timingMax, s.dutyMin, s.dutyMax, s.MayStop()};
}
