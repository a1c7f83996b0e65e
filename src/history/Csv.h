#pragma once
// The CSV of Player Sets' histories, by job:
//   history/CsvFormat.h     the header row, its cells and RFC 4180 records;
//   history/CsvExport.h     the export of Player Sets as such a file;
//   history/CsvImport.h     the import of a file as new Player Sets;
//   history/CsvMergePlan.h  the plan of a file merged into Player Sets the
//                           folder has already;
//   history/ExportRecord.h  when results were last exported to a file.
// (history/CsvRows.h reads a file's rows for the import and the merge plan.)

#include "history/CsvExport.h"
#include "history/CsvFormat.h"
#include "history/CsvImport.h"
#include "history/CsvMergePlan.h"
#include "history/ExportRecord.h"
