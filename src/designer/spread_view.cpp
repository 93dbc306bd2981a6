#include "designer/spread_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "design/figure_text.h"

namespace {

// A batch that takes longer than this waits for the selection to rest that
// long before the next, so that stepping through the rows stays smooth.
constexpr double kAtOnceMs = 20;
constexpr int kRestMs = 80;
// A batch still running after this long clears the panel to 計算中…: a
// quicker one replaces the figures without a flicker.
constexpr int kBusyMs = 150;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString FrequencyText(double v) { return Q(TimingText(1, v)); }
QString PeriodText(double v) { return Q(TimingText(3, v)); }
QString DutyPercentText(double v) { return Q(DutyText(v)); }

QDoubleSpinBox* Spin(const char* name, double low, double high, int decimals, double value,
                     const QString& suffix, const QString& spoken) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(QString::fromUtf8(name));
  box->setRange(low, high);
  box->setDecimals(decimals);
  box->setValue(value);
  box->setSuffix(suffix);
  box->setAccessibleName(spoken);
  return box;
}

// The worst-case timing ends, relative to the nominal: "−9.99 % 〜 +12.2 %".
QString RelativeRange(double low, double high, double nominal, bool openLow, bool openHigh) {
  auto relative = [nominal](double v) { return Q(ErrorText((v - nominal) / nominal)); };
  return (openLow ? QStringLiteral("—") : relative(low)) + QStringLiteral(" 〜 ") +
         (openHigh || !std::isfinite(high) ? QStringLiteral("—") : relative(high));
}

}  // namespace

BatchInputsBox::BatchInputsBox(QWidget* parent)
    : QGroupBox(QStringLiteral("量産ばらつき"), parent) {
  setObjectName(QStringLiteral("batchInputs"));
  const BatchInputs defaults;
  supply_ = new QCheckBox(QStringLiteral("電源範囲："));
  supply_->setObjectName(QStringLiteral("batchSupplyRange"));
  supply_->setAccessibleName(QStringLiteral("電源電圧の範囲を使う"));
  vccLow_ = Spin("batchVccLow", Limits().vcc.low, Limits().vcc.high, 2, defaults.vccLow,
                 QStringLiteral(" V"), QStringLiteral("電源電圧の下限"));
  vccHigh_ = Spin("batchVccHigh", Limits().vcc.low, Limits().vcc.high, 2, defaults.vccHigh,
                  QStringLiteral(" V"), QStringLiteral("電源電圧の上限"));
  for (QDoubleSpinBox* box : {vccLow_, vccHigh_}) box->setSingleStep(0.1);
  temperature_ = new QCheckBox(QStringLiteral("温度範囲："));
  temperature_->setObjectName(QStringLiteral("batchTemperatureRange"));
  temperature_->setAccessibleName(QStringLiteral("温度範囲を使う"));
  temperatureLow_ =
      Spin("batchTemperatureLow", Limits().temperature.low, Limits().temperature.high, 0,
           defaults.temperatureLow, QStringLiteral(" °C"), QStringLiteral("温度の下限"));
  temperatureHigh_ =
      Spin("batchTemperatureHigh", Limits().temperature.low, Limits().temperature.high, 0,
           defaults.temperatureHigh, QStringLiteral(" °C"), QStringLiteral("温度の上限"));
  resistorTempco_ = Spin("batchResistorTempco", Limits().tempco.low, Limits().tempco.high, 0, 0,
                         QStringLiteral(" ppm/°C"), QStringLiteral("抵抗の温度係数"));
  capacitorTempco_ = Spin("batchCapacitorTempco", Limits().tempco.low, Limits().tempco.high, 0, 0,
                          QStringLiteral(" ppm/°C"), QStringLiteral("コンデンサの温度係数"));
  for (QDoubleSpinBox* box : {resistorTempco_, capacitorTempco_}) box->setSingleStep(50);
  shape_ = new QComboBox;
  shape_->setObjectName(QStringLiteral("batchShape"));
  shape_->addItems({QStringLiteral("一様"), QStringLiteral("正規（許容差 = 3σ）")});
  shape_->setAccessibleName(QStringLiteral("許容差内の分布"));
  shape_->setToolTip(
      QStringLiteral("許容差の中で部品の値がどう散らばるか：一様、または許容差を 3σ "
                     "とする正規分布（許容差で打ち切り）"));
  setToolTip(QStringLiteral(
      "選んだ行を量産したときのばらつき：部品の許容差、タイマーの個体差と温度ドリフト"
      "（データシートの値）、電源電圧と温度の範囲。温度係数は 25 °C からの ± ppm/°C"));

  auto* grid = new QGridLayout(this);
  auto tilde = [] { return new QLabel(QStringLiteral("〜")); };
  grid->addWidget(supply_, 0, 0);
  grid->addWidget(vccLow_, 0, 1);
  grid->addWidget(tilde(), 0, 2);
  grid->addWidget(vccHigh_, 0, 3);
  grid->addWidget(temperature_, 1, 0);
  grid->addWidget(temperatureLow_, 1, 1);
  grid->addWidget(tilde(), 1, 2);
  grid->addWidget(temperatureHigh_, 1, 3);
  auto* tempcoLabel = new QLabel(QStringLiteral("温度係数 R："));
  tempcoLabel->setBuddy(resistorTempco_);
  auto* capacitorLabel = new QLabel(QStringLiteral("C："));
  capacitorLabel->setBuddy(capacitorTempco_);
  grid->addWidget(tempcoLabel, 2, 0, Qt::AlignRight);
  grid->addWidget(resistorTempco_, 2, 1);
  grid->addWidget(capacitorLabel, 2, 2, Qt::AlignRight);
  grid->addWidget(capacitorTempco_, 2, 3);
  auto* shapeLabel = new QLabel(QStringLiteral("分布："));
  shapeLabel->setBuddy(shape_);
  grid->addWidget(shapeLabel, 3, 0, Qt::AlignRight);
  grid->addWidget(shape_, 3, 1, 1, 3);
  grid->setColumnStretch(4, 1);

  for (QCheckBox* box : {supply_, temperature_}) {
    connect(box, &QCheckBox::toggled, this, &BatchInputsBox::Enable);
    connect(box, &QCheckBox::toggled, this, &BatchInputsBox::Changed);
  }
  // A range keeps its lower end first: moving one end past the other
  // takes the other along.
  connect(vccLow_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { vccHigh_->setValue(std::max(vccHigh_->value(), v)); });
  connect(vccHigh_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { vccLow_->setValue(std::min(vccLow_->value(), v)); });
  connect(temperatureLow_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { temperatureHigh_->setValue(std::max(temperatureHigh_->value(), v)); });
  connect(temperatureHigh_, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { temperatureLow_->setValue(std::min(temperatureLow_->value(), v)); });
  for (QDoubleSpinBox* box :
       {vccLow_, vccHigh_, temperatureLow_, temperatureHigh_, resistorTempco_, capacitorTempco_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &BatchInputsBox::Changed);
  connect(shape_, &QComboBox::currentIndexChanged, this, &BatchInputsBox::Changed);
  Enable();
}

void BatchInputsBox::Enable() {
  vccLow_->setEnabled(supply_->isChecked());
  vccHigh_->setEnabled(supply_->isChecked());
  for (QDoubleSpinBox* box : {temperatureLow_, temperatureHigh_, resistorTempco_, capacitorTempco_})
    box->setEnabled(temperature_->isChecked());
}

BatchInputs BatchInputsBox::Inputs() const {
  BatchInputs in;
  in.supplyRange = supply_->isChecked();
  in.vccLow = vccLow_->value();
  in.vccHigh = vccHigh_->value();
  in.temperatureRange = temperature_->isChecked();
  in.temperatureLow = temperatureLow_->value();
  in.temperatureHigh = temperatureHigh_->value();
  in.resistorTempco = resistorTempco_->value();
  in.capacitorTempco = capacitorTempco_->value();
  in.normal = shape_->currentIndex() == 1;
  return in;
}

HistogramView::HistogramView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize HistogramView::sizeHint() const { return {260, 130}; }
QSize HistogramView::minimumSizeHint() const { return {150, 70}; }

void HistogramView::SetFigure(const QString& title, const FigureSpread& figure,
                              QString (*text)(double)) {
  title_ = title;
  figure_ = figure;
  text_ = text;
  const SpreadRange axis = HistogramAxis(figure);
  low_ = axis.low;
  high_ = axis.high;
  setAccessibleName(title + QStringLiteral("のヒストグラム"));
  setAccessibleDescription(QStringLiteral("1 %: %1、中央値: %2、99 %: %3")
                               .arg(text(figure.p01), text(figure.p50), text(figure.p99)));
  update();
}

void HistogramView::Clear() {
  figure_.reset();
  setAccessibleDescription(QString());
  update();
}

void HistogramView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.base());
  if (!figure_) return;
  const FigureSpread& f = *figure_;
  const SpreadHistogram& h = f.histogram;
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  p.setPen(pal.color(QPalette::Text));
  p.drawText(QPointF(4, line - metrics.descent() + 1), title_);
  const QRectF plot(4, line + 14, width() - 8, height() - 2 * line - 20);
  if (plot.width() < 20 || plot.height() < 10) return;
  auto x = [&](double v) { return plot.left() + (v - low_) / (high_ - low_) * plot.width(); };
  p.fillRect(plot, pal.alternateBase());
  const int most = h.counts.empty() ? 0 : *std::max_element(h.counts.begin(), h.counts.end());
  const double bin = h.counts.empty() ? 0 : (h.high - h.low) / static_cast<double>(h.counts.size());
  const QColor bar(96, 165, 250), edge(29, 78, 216);
  p.setPen(QPen(edge, 0.6));
  p.setBrush(bar);
  for (size_t i = 0; i < h.counts.size() && most > 0; ++i) {
    if (h.counts[i] == 0) continue;
    const double x1 = x(h.low + bin * static_cast<double>(i));
    const double x2 = bin > 0 ? x(h.low + bin * static_cast<double>(i + 1)) : x1 + 2;
    const double tall = plot.height() * h.counts[i] / most;
    p.drawRect(QRectF(x1, plot.bottom() - tall, std::max(x2 - x1, 1.0), tall));
  }
  // The percentiles: the median solid, the 1st and 99th dashed.
  const QColor median(185, 28, 28), outer(194, 65, 12);
  p.setPen(QPen(outer, 1.2, Qt::DashLine));
  for (double v : {f.p01, f.p99})
    p.drawLine(QPointF(x(v), plot.top()), QPointF(x(v), plot.bottom()));
  p.setPen(QPen(median, 1.6));
  p.drawLine(QPointF(x(f.p50), plot.top() - 4), QPointF(x(f.p50), plot.bottom()));
  const QString middle = text_(f.p50);
  const double middleX = std::clamp(x(f.p50) - metrics.horizontalAdvance(middle) / 2.0, 2.0,
                                    width() - 2.0 - metrics.horizontalAdvance(middle));
  p.drawText(QPointF(middleX, plot.top() - 5), middle);
  // The axis ends: the worst case.
  p.setPen(pal.color(QPalette::Text));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  const double baseline = plot.bottom() + line - 1;
  p.drawText(QPointF(plot.left(), baseline), text_(low_));
  const QString high = text_(high_);
  p.drawText(QPointF(plot.right() - metrics.horizontalAdvance(high), baseline), high);
}

SpreadView::SpreadView(BatchInputsBox* inputs, QWidget* parent) : QWidget(parent), inputs_(inputs) {
  setObjectName(QStringLiteral("spreadView"));
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("batchSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  summary_->setAccessibleDescription(QStringLiteral("量産ばらつき"));
  timingHistogram_ = new HistogramView;
  timingHistogram_->setObjectName(QStringLiteral("timingHistogram"));
  dutyHistogram_ = new HistogramView;
  dutyHistogram_->setObjectName(QStringLiteral("dutyHistogram"));
  budget_ = new QTableWidget(5, 3);
  budget_->setObjectName(QStringLiteral("budgetTable"));
  budget_->setAccessibleName(QStringLiteral("ばらつきの内訳"));
  budget_->setToolTip(
      QStringLiteral("要因ごとの最悪値（ほかの要因は公称値のまま）：周波数は公称値からのずれ、デュ"
                     "ーティー比は値"));
  budget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  budget_->setSelectionMode(QAbstractItemView::NoSelection);
  budget_->setFocusPolicy(Qt::TabFocus);
  budget_->setTabKeyNavigation(false);
  budget_->verticalHeader()->hide();
  budget_->verticalHeader()->setDefaultSectionSize(budget_->fontMetrics().height() + 2);
  budget_->verticalHeader()->setMinimumSectionSize(budget_->fontMetrics().height() + 2);
  budget_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  budget_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  budget_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  budget_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  budget_->setWordWrap(false);
  budget_->setHorizontalHeaderLabels(
      {QStringLiteral("要因"), QStringLiteral("周波数"), QStringLiteral("デューティー比")});
  // Every cause in view: the table is as tall as its five lines.
  budget_->setFixedHeight(budget_->horizontalHeader()->sizeHint().height() +
                          5 * budget_->verticalHeader()->defaultSectionSize() +
                          2 * budget_->frameWidth());
  notes_ = new QLabel;
  notes_->setObjectName(QStringLiteral("batchNotes"));
  notes_->setWordWrap(true);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  notes_->setAccessibleDescription(QStringLiteral("量産ばらつきの注記"));

  // The histograms one above the other beside the budget, the notes below
  // both, so that the panel stays as low as the timing diagram.
  auto* histograms = new QVBoxLayout;
  histograms->setContentsMargins(0, 0, 0, 0);
  histograms->addWidget(timingHistogram_);
  histograms->addWidget(dutyHistogram_);
  auto* budgetColumn = new QVBoxLayout;
  budgetColumn->setContentsMargins(0, 0, 0, 0);
  budgetColumn->addWidget(budget_);
  budgetColumn->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addLayout(histograms, 1);
  middle->addLayout(budgetColumn, 0);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(summary_);
  column->addLayout(middle, 1);
  column->addWidget(notes_);
  rest_ = new QTimer(this);
  rest_->setSingleShot(true);
  rest_->setInterval(kRestMs);
  connect(rest_, &QTimer::timeout, this, &SpreadView::Recompute);
  busy_ = new QTimer(this);
  busy_->setSingleShot(true);
  busy_->setInterval(kBusyMs);
  connect(busy_, &QTimer::timeout, this, [this] {
    result_.reset();
    Present();
  });
  connect(inputs_, &BatchInputsBox::Changed, this, &SpreadView::Request);
  Clear();
}

void SpreadView::Show(int mode, const DesignRow& row, const DesignRequest& request,
                      double resistorTolerance, double capacitorTolerance) {
  shown_ = Shown{mode, row, request, resistorTolerance, capacitorTolerance};
  Request();
}

SpreadView::~SpreadView() {
  if (worker_.joinable()) worker_.join();
}

void SpreadView::Clear() {
  rest_->stop();
  busy_->stop();
  ++asked_;  // a batch still running belongs to no row now
  queued_.reset();
  outside_ = false;
  shown_.reset();
  result_.reset();
  Present();
}

bool SpreadView::Pending() const { return rest_->isActive() || running_ || queued_.has_value(); }

void SpreadView::Request() {
  if (lastMs_ > kAtOnceMs)
    rest_->start();
  else
    Recompute();
}

void SpreadView::Recompute() {
  rest_->stop();
  if (!shown_) return;
  const SpreadRequest request =
      BatchRequestOf(shown_->mode, shown_->row, shown_->request, shown_->resistorTolerance,
                     shown_->capacitorTolerance, inputs_->Inputs());
  // The board's own supply must lie in the range the batch runs over.
  outside_ = request.supply &&
             (request.parts.vcc < request.supply->low || request.parts.vcc > request.supply->high);
  if (outside_) {
    ++asked_;
    queued_.reset();
    busy_->stop();
    result_.reset();
    Present();
    return;
  }
  ++asked_;
  if (!busy_->isActive()) busy_->start();
  if (running_)
    queued_ = request;  // the thread takes it when the batch it runs ends
  else
    Launch(request);
}

void SpreadView::Launch(const SpreadRequest& request) {
  if (worker_.joinable()) worker_.join();  // it has posted its result: it is done
  running_ = true;
  const std::uint64_t id = asked_;
  worker_ = std::thread([this, request, id] {
    QElapsedTimer clock;
    clock.start();
    SpreadResult result = EvaluateSpread(request);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // Delivered on the window's thread; the destructor waits for this
    // thread, so the panel is still there to receive it.
    QMetaObject::invokeMethod(
        this,
        [this, id, ms, result = std::move(result)]() mutable {
          Finished(id, std::move(result), ms);
        },
        Qt::QueuedConnection);
  });
}

void SpreadView::Finished(std::uint64_t id, SpreadResult result, double ms) {
  running_ = false;
  lastMs_ = ms;
  if (queued_) {
    const SpreadRequest next = *queued_;
    queued_.reset();
    Launch(next);
    return;
  }
  if (id != asked_) return;  // asked for a row since, or cleared
  busy_->stop();
  result_ = std::move(result);
  Present();
}

void SpreadView::Present() {
  budget_->clearContents();
  // Without a batch only the summary says why.
  const bool shown = result_ && result_->ok();
  for (QWidget* part : {static_cast<QWidget*>(timingHistogram_),
                        static_cast<QWidget*>(dutyHistogram_), static_cast<QWidget*>(budget_)})
    part->setVisible(shown);
  notes_->setVisible(shown);
  if (!result_) {
    summary_->setText(
        outside_ && shown_
            ? QStringLiteral("量産ばらつき：実回路の電源電圧 %1 V が電源範囲の外にあります")
                  .arg(PartsOf(shown_->request).vcc)
        : shown_ && (running_ || queued_)
            ? QStringLiteral("量産ばらつき（#%1）：計算中…").arg(shown_->row.rank)
            : QStringLiteral("量産ばらつき：行を選ぶと表示します"));
    timingHistogram_->Clear();
    dutyHistogram_->Clear();
    notes_->clear();
    return;
  }
  const SpreadResult& r = *result_;
  const int mode = shown_->mode;
  const bool mono = mode == 3;
  if (!r.ok()) {
    summary_->setText(
        r.status == SpreadStatus::NominalFails
            ? QStringLiteral("量産ばらつき：この組み合わせの実回路は発振しません")
            : QStringLiteral("量産ばらつき：入力を確かめてください（%1）").arg(Q(r.error)));
    timingHistogram_->Clear();
    dutyHistogram_->Clear();
    notes_->clear();
    return;
  }
  const QString name = mono ? QStringLiteral("パルス幅") : QStringLiteral("周波数");
  QString (*timing)(double) = mono ? PeriodText : FrequencyText;
  const bool openLow = r.timing.openLow, openHigh = r.timing.openHigh;
  const BuildParts parts = PartsOf(shown_->request);
  const QString built =
      (parts.timer.name == "ideal" ? QStringLiteral("理想のタイマー") : Q(parts.timer.name)) +
      QStringLiteral("・") + QString::number(parts.vcc) + QStringLiteral(" V");
  QString text =
      QStringLiteral("量産 %1 台（#%2、%3）：%4 %5 〜 %6（最悪）、%7 〜 %8（中央の 98 %）")
          .arg(r.samples)
          .arg(shown_->row.rank)
          .arg(built, name, openLow ? QStringLiteral("—") : timing(r.timing.min),
               openHigh ? QStringLiteral("—") : timing(r.timing.max), timing(r.timing.p01),
               timing(r.timing.p99));
  if (!mono)
    text += QStringLiteral("、デューティー比 %1 〜 %2")
                .arg(openLow ? QStringLiteral("—") : DutyPercentText(r.duty.min),
                     DutyPercentText(r.duty.max));
  summary_->setText(text);
  timingHistogram_->SetFigure(name, r.timing, timing);
  dutyHistogram_->setVisible(!mono);
  if (!mono) dutyHistogram_->SetFigure(QStringLiteral("デューティー比"), r.duty, DutyPercentText);

  budget_->setColumnCount(mono ? 2 : 3);
  QStringList heads{QStringLiteral("要因"), name};
  if (!mono) heads << QStringLiteral("デューティー比");
  budget_->setHorizontalHeaderLabels(heads);
  budget_->setRowCount(static_cast<int>(r.budget.size()));
  for (int i = 0; i < static_cast<int>(r.budget.size()); ++i) {
    const BudgetLine& line = r.budget[static_cast<size_t>(i)];
    budget_->setItem(i, 0, new QTableWidgetItem(Q(CauseWords(line.cause))));
    const QString none = QStringLiteral("なし");
    budget_->setItem(
        i, 1,
        new QTableWidgetItem(line.present ? RelativeRange(line.timingMin, line.timingMax,
                                                          r.timing.nominal, false, false)
                                          : none));
    // A cause that leaves the duty ratio alone shows its one value.
    const QString low = DutyPercentText(line.dutyMin), high = DutyPercentText(line.dutyMax);
    if (!mono)
      budget_->setItem(i, 2,
                       new QTableWidgetItem(!line.present ? none
                                            : low == high ? low
                                                          : low + QStringLiteral(" 〜 ") + high));
  }
  QStringList notes;
  for (const SpreadNote& note : r.notes) notes << Q(NoteWords(note));
  notes_->setText(notes.join(QLatin1Char('\n')));
  notes_->setVisible(!notes.isEmpty());
}
