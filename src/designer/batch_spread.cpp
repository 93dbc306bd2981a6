#include "designer/batch_spread.h"

#include <cstdio>

namespace {

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g %%", fraction * 100);
  return text;
}

std::string Ppm(double perDegree) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g ppm/°C", perDegree * 1e6);
  return text;
}

}  // namespace

SpreadRequest BatchRequestOf(int mode, const DesignRow& row, const DesignRequest& request,
                             double resistorTolerance, double capacitorTolerance,
                             const BatchInputs& inputs) {
  SpreadRequest q;
  q.mode = mode;
  q.ra = row.ra.value;
  q.rb = mode == 3 ? 0 : row.rb.value;
  q.c = row.c.value;
  q.parts = PartsOf(request);
  q.resistorTolerance = resistorTolerance;
  q.capacitorTolerance = capacitorTolerance;
  q.shape = inputs.normal ? SpreadShape::Normal : SpreadShape::Uniform;
  if (inputs.supplyRange) q.supply = SpreadRange{inputs.vccLow, inputs.vccHigh};
  if (inputs.temperatureRange) {
    q.temperature = SpreadRange{inputs.temperatureLow, inputs.temperatureHigh};
    q.resistorTempco = inputs.resistorTempco;
    q.capacitorTempco = inputs.capacitorTempco;
  }
  return q;
}

std::string CauseWords(SpreadCause cause) {
  switch (cause) {
    case SpreadCause::Resistors:
      return "抵抗";
    case SpreadCause::Capacitor:
      return "コンデンサ";
    case SpreadCause::TimerChip:
      return "タイマー個体差";
    case SpreadCause::Supply:
      return "電源電圧";
    case SpreadCause::Temperature:
      break;
  }
  return "温度";
}

std::string NoteWords(const SpreadNote& note) {
  switch (note.kind) {
    case SpreadNoteKind::TimerErrorTypicalOnly:
      return "タイマーの初期誤差：データシートの標準値 " + Percent(note.value) +
             " を上限として使用";
    case SpreadNoteKind::TimerErrorMaximumOnly:
      return "タイマーの初期誤差：データシートの最大値 " + Percent(note.value) + "（標準値なし）";
    case SpreadNoteKind::TimerErrorNone:
      return "タイマーの初期誤差：データシートに記載なし（数えていません）";
    case SpreadNoteKind::TimerErrorUser:
      return "タイマーの初期誤差：指定値 " + Percent(note.value);
    case SpreadNoteKind::TimerDriftTypicalOnly:
      return "温度ドリフト：データシートの標準値 " + Ppm(note.value) + " を上限として使用";
    case SpreadNoteKind::TimerDriftNone:
      return "温度ドリフト：データシートに記載なし（数えていません）";
    case SpreadNoteKind::TimerDriftUser:
      return "温度ドリフト：指定値 " + Ppm(note.value);
    case SpreadNoteKind::SupplyThroughModel:
      return "電源電圧：回路モデルで " + Percent(note.value) +
             (note.other > 0 ? "（データシートの係数では " + Percent(note.other) + "）"
                             : std::string());
    case SpreadNoteKind::MayStop:
      return "発振しない基板あり：下限は定まりません";
    case SpreadNoteKind::SamplesFailed:
      return std::to_string(static_cast<long long>(note.value)) + " 台が発振しません";
    case SpreadNoteKind::BatchCut:
      return "量産分は先頭の " + std::to_string(static_cast<long long>(note.value)) + " 台（" +
             std::to_string(static_cast<long long>(note.other)) +
             " 台中）を回路モデルで計算：ダイオードの蓄積電荷を補間できませんでした";
    case SpreadNoteKind::Surrogate: {
      char text[32];
      std::snprintf(text, sizeof text, "%.1e", note.value);
      return std::string("量産分は回路モデルの補間で計算（誤差 ") + text + " 以内）";
    }
  }
  return {};
}
