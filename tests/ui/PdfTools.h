#pragma once
// A PDF as poppler-utils read it, for the tests of saved pictures and reports.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tt::testing_support {

// The text of a PDF as pdftotext reads it; empty when it cannot.
inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each page drawn by pdftoppm as "<prefix>-N.png" at `dpi`; the files, in page
// order, or none when it cannot.
inline QStringList PdfPages(const QString& pdf, const QString& prefix, int dpi) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QFileInfo base(prefix);
    QStringList pages = QDir(base.absolutePath()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (QString& page : pages) page = QDir(base.absolutePath()).filePath(page);
    // pdftoppm pads the numbers to the same width, so that they sort by name.
    return pages;
}

}  // namespace tt::testing_support
