#pragma once

#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <thread>

#include "designer/batch_spread.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;
class QTimer;

// 量産ばらつき: the batch inputs beside the circuit as built — a supply
// range, a temperature range with the parts' temperature coefficients, and
// how the parts spread within their tolerances. Each control has an object
// name, so the window remembers it with the other inputs.
class BatchInputsBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit BatchInputsBox(QWidget* parent = nullptr);
  BatchInputs Inputs() const;

 signals:
  void Changed();

 private:
  void Enable();

  QCheckBox* supply_;
  QDoubleSpinBox* vccLow_;
  QDoubleSpinBox* vccHigh_;
  QCheckBox* temperature_;
  QDoubleSpinBox* temperatureLow_;
  QDoubleSpinBox* temperatureHigh_;
  QDoubleSpinBox* resistorTempco_;
  QDoubleSpinBox* capacitorTempco_;
  QComboBox* shape_;
};

// One figure's batch as a histogram painted with QPainter: the bars over an
// axis from the worst-case minimum to the maximum (the batch's own extremes
// where a bound is open), the 1st and 99th percentiles dashed, the median
// solid.
class HistogramView : public QWidget {
 public:
  explicit HistogramView(QWidget* parent = nullptr);

  // `text` writes a value of the figure ("1.002 KHz", "59.4 %"); the axis
  // is the library's HistogramAxis.
  void SetFigure(const QString& title, const FigureSpread& figure, QString (*text)(double));
  void Clear();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The axis ends the bars are drawn over.
  double AxisLow() const { return low_; }
  double AxisHigh() const { return high_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  std::optional<FigureSpread> figure_;
  double low_ = 0, high_ = 1;
  QString (*text_)(double) = nullptr;
};

// The selected row as built many times over: the worst case and the
// batch's percentiles, the histograms of the frequency (mode 3: the pulse
// width) and the duty ratio, the budget of each cause alone as a small
// table, and the library's notes, in Japanese. It follows the selection at
// once and recomputes when its inputs change; where a batch took long (mode
// 2's diodes over supply and temperature ranges), it waits for the
// selection to rest before the next.
// A batch runs on a thread of its own, so the window keeps answering while
// it does; only the batch of the row shown last is ever presented, and a
// batch that runs long gives way to 計算中… rather than leaving the figures
// of another row under this one's number.
class SpreadView : public QWidget {
 public:
  explicit SpreadView(BatchInputsBox* inputs, QWidget* parent = nullptr);
  // Waits for a batch still running: it reads nothing of the panel, but the
  // program must not end under it.
  ~SpreadView() override;

  // The row to show, with the request it came from and the tolerances
  // (fractions).
  void Show(int mode, const DesignRow& row, const DesignRequest& request, double resistorTolerance,
            double capacitorTolerance);
  void Clear();

  const std::optional<SpreadResult>& Result() const { return result_; }
  // Whether a batch waits for the selection to rest, runs or is queued.
  bool Pending() const;
  QTableWidget* Budget() const { return budget_; }
  HistogramView* TimingHistogram() const { return timingHistogram_; }
  HistogramView* DutyHistogram() const { return dutyHistogram_; }
  QLabel* Summary() const { return summary_; }

 private:
  void Request();
  void Recompute();
  void Launch(const SpreadRequest& request);
  void Finished(std::uint64_t id, SpreadResult result, double ms);
  void Present();

  BatchInputsBox* inputs_;
  struct Shown {
    int mode;
    DesignRow row;
    DesignRequest request;
    double resistorTolerance;
    double capacitorTolerance;
  };
  std::optional<Shown> shown_;
  std::optional<SpreadResult> result_;
  QTimer* rest_;
  QTimer* busy_;          // shows 計算中… once a batch has run this long
  double lastMs_ = 0;     // how long the last batch took
  bool outside_ = false;  // the as-built supply lies outside the supply range
  // The batch on its thread, the number of the request asked last (a result
  // of any other is dropped), and the request that waits for the thread.
  std::thread worker_;
  bool running_ = false;
  std::uint64_t asked_ = 0;
  std::optional<SpreadRequest> queued_;

  QLabel* summary_;
  HistogramView* timingHistogram_;
  HistogramView* dutyHistogram_;
  QTableWidget* budget_;
  QLabel* notes_;
};
