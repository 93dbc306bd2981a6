#include "designer/csv_export.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace {

template <class T>
QString Shortest(T value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return {};
  return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
}

QString Cell(QString text) {
  if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
      text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    text = QLatin1Char('"') + text + QLatin1Char('"');
  }
  return text;
}

QString AboutLine(const std::pair<QString, QString>& item) {
  return QStringLiteral("# ") + item.first + QStringLiteral(": ") + item.second;
}

}  // namespace

QString ShortestText(float value) { return Shortest(value); }
QString ShortestText(double value) {
  // A figure solved in 32 bits is written as that value, not its widening.
  const auto narrow = static_cast<float>(value);
  if (std::isfinite(value) && static_cast<double>(narrow) == value) return Shortest(narrow);
  return Shortest(value);
}

QString MarkedText(const PartValue& part, bool resistor) {
  static const char* const kOhms[] = {"", "k", "M"};
  static const char* const kFarads[] = {"p", "n", "u", "m"};
  const int index = part.unitIndex;
  const char* suffix = "";
  if (resistor && index >= 0 && index < 3) suffix = kOhms[index];
  if (!resistor && index >= 0 && index < 4) suffix = kFarads[index];
  return QString::fromStdString(part.text) + QString::fromLatin1(suffix);
}

ExportTable CsvTable(const DesignResult& result, const std::vector<int>& order) {
  const bool period = result.mode == 3;
  const bool duty = !period;
  const bool dutyError = duty && result.targetDuty.has_value();
  const QString timing = period ? QStringLiteral("パルス幅") : QStringLiteral("周波数");
  const QString timingUnit = period ? QStringLiteral(" (s)") : QStringLiteral(" (Hz)");
  const QString relative = QStringLiteral(" (目標に対する相対誤差 %)");

  struct Column {
    QString heading;
    std::function<QString(const DesignRow&)> cell;
  };
  std::vector<Column> columns;
  columns.push_back(
      {QStringLiteral("順位"), [](const DesignRow& r) { return QString::number(r.rank); }});
  auto part = [&](const QString& name, const PartValue DesignRow::*member, bool resistor) {
    columns.push_back({name + (resistor ? QStringLiteral(" (Ω)") : QStringLiteral(" (F)")),
                       [member](const DesignRow& r) { return ShortestText((r.*member).value); }});
    columns.push_back({name + QStringLiteral(" 表記"), [member, resistor](const DesignRow& r) {
                         return MarkedText(r.*member, resistor);
                       }});
  };
  part(QStringLiteral("Ra"), &DesignRow::ra, true);
  if (!period) part(QStringLiteral("Rb"), &DesignRow::rb, true);
  part(QStringLiteral("C"), &DesignRow::c, false);
  auto figures = [&](const QString& which, bool built) {
    auto value = [built](double DesignRow::*member) {
      return [built, member](const DesignRow& r) {
        return built && !r.asBuiltWorks ? QString() : ShortestText(r.*member);
      };
    };
    auto percent = [built](double DesignRow::*member) {
      return [built, member](const DesignRow& r) {
        return built && !r.asBuiltWorks ? QString() : ShortestText(r.*member * 100);
      };
    };
    columns.push_back({timing + which + timingUnit,
                       value(built ? &DesignRow::asBuiltTiming : &DesignRow::timing)});
    columns.push_back({timing + QStringLiteral("誤差") + which + relative,
                       percent(built ? &DesignRow::asBuiltTimingError : &DesignRow::timingError)});
    if (duty)
      columns.push_back({QStringLiteral("デューティー比") + which + QStringLiteral(" (%)"),
                         value(built ? &DesignRow::asBuiltDuty : &DesignRow::duty)});
    if (dutyError)
      columns.push_back({QStringLiteral("デューティー比誤差") + which + relative,
                         percent(built ? &DesignRow::asBuiltDutyError : &DesignRow::dutyError)});
  };
  figures(QStringLiteral(" 理想"), false);
  figures(QStringLiteral(" 実回路"), true);
  columns.push_back({QStringLiteral("警告"), [](const DesignRow& r) {
                       QStringList lines;
                       for (const std::string& w : r.warnings) lines << QString::fromStdString(w);
                       return lines.join(QStringLiteral("; "));
                     }});

  ExportTable table;
  for (const Column& c : columns) table.headings << c.heading;
  for (int index : order) {
    if (index < 0 || index >= static_cast<int>(result.rows.size())) continue;
    const DesignRow& row = result.rows[static_cast<size_t>(index)];
    QStringList cells;
    for (const Column& c : columns) cells << c.cell(row);
    table.rows.push_back(cells);
  }
  return table;
}

QByteArray AsCsv(const ExportTable& table) {
  QStringList lines;
  for (const auto& item : table.about) lines << Cell(AboutLine(item));
  QStringList heading;
  for (const QString& h : table.headings) heading << Cell(h);
  lines << heading.join(QLatin1Char(','));
  for (const QStringList& row : table.rows) {
    QStringList cells;
    for (const QString& c : row) cells << Cell(c);
    lines << cells.join(QLatin1Char(','));
  }
  return QByteArrayLiteral("\xEF\xBB\xBF") +
         (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString AsTabText(const ExportTable& table) {
  QStringList lines;
  // The text has no quoting: a line break or a tab pasted into a field would
  // start a row or a column of its own, so the request's lines hold blanks
  // in their place.
  for (const auto& item : table.about) {
    QString line = AboutLine(item);
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t'), QChar(QChar::LineSeparator),
                          QChar(QChar::ParagraphSeparator)})
      line.replace(c, QLatin1Char(' '));
    lines << line;
  }
  lines << table.headings.join(QLatin1Char('\t'));
  for (const QStringList& row : table.rows) lines << row.join(QLatin1Char('\t'));
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
