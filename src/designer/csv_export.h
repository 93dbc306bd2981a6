#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "designer/design_model.h"

// The designer's results for a spreadsheet or the clipboard: first the
// request that produced them as "# 項目: 値" lines, then a heading line and
// one line per design.
struct ExportTable {
  std::vector<std::pair<QString, QString>> about;  // {"回路", "無安定動作 1"}
  QStringList headings;
  std::vector<QStringList> rows;
};

// The rows of `result` in the order of `order` (indices into result.rows),
// as numbers a spreadsheet reads: each part once in base units, written as
// the shortest decimal that reads back as the part's 32-bit value
// (1.5e-07), and once as it is marked (150n); figures in hertz or seconds;
// errors in percent relative to the target.
ExportTable CsvTable(const DesignResult& result, const std::vector<int>& order);

// RFC 4180 text: UTF-8 with a byte-order mark (so a spreadsheet does not
// guess the local code page), CR LF line ends, cells with a comma, a quote
// or a line break quoted.
QByteArray AsCsv(const ExportTable& table);
// Tab-separated lines for pasting into a spreadsheet or a text; a line break
// or a tab in the request's values shows as a blank.
QString AsTabText(const ExportTable& table);

// A part as marked on a drawing: 4.7k, 150n, 10.
QString MarkedText(const PartValue& part, bool resistor);
// The shortest decimal that reads back as exactly `value`.
QString ShortestText(float value);
QString ShortestText(double value);
