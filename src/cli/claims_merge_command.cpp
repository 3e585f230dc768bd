/*
 * Merges claim files named on the command line into one output file and, when asked, lays out and
 * writes a summary list PDF. Options and input names may come in any order, and any argument not
 * starting with -- is an input. The database is opened only when --pdf is given, to build the
 * list's title. The merged bytes are written first and the PDF second, so a failing PDF leaves the
 * merged file in place with exit code 1.
 */
#include "cli/commands.h"

#include "claims/claim_merge.h"
#include "claims/claim_merge_list.h"
#include "claims/claim_store.h"
#include "printing/report_output.h"
#include "shell/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const char* const kUsage = "usage: radiology claims merge --out FILE [--pdf FILE] [--insurer CODE] IN...";

// Gives the absolute path with the platform's separators, as both output lines print it.
QString shown(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

}  // namespace

// Merges tag claim files into one, in prescription-date order, renumbered; with --pdf also the
// summary list (the database gives the centre's and the insurer's names). Every input is read
// and checked, and the list made, before the output or the PDF is touched.
int runClaimsMerge(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args)
{
    QString output, pdf;
    std::optional<qint64> insurer;
    QStringList inputs;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool takesValue =
            a == QLatin1String("--out") || a == QLatin1String("--pdf") || a == QLatin1String("--insurer");
        // Only --out, --pdf and --insurer consume the next argument, so only they can be left
        // without one. A repeated option keeps its last value.
        if (takesValue && i + 1 >= args.size()) {
            err << "claims: " << a << " needs a value\n" << kUsage << "\n";
            return 2;
        }
        if (a == QLatin1String("--out")) {
            output = args.at(++i);
        } else if (a == QLatin1String("--pdf")) {
            pdf = args.at(++i);
        } else if (a == QLatin1String("--insurer")) {
            const QString code = args.at(++i);
            insurer = wholeNumber(code);
            if (!insurer) {
                err << "claims: --insurer takes one insurer code, not " << code << "\n";
                return 2;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "claims: unknown option " << a << "\n" << kUsage << "\n";
            return 2;
        } else {
            inputs << a;
        }
    }
    if (output.isEmpty() || inputs.isEmpty()) {
        // When both are missing, the --out message is the one shown.
        err << "claims: " << (output.isEmpty() ? "--out is required" : "name the files to merge") << "\n"
            << kUsage << "\n";
        return 2;
    }
    if (insurer && pdf.isEmpty()) {
        err << "claims: --insurer names the insurer of the list; it needs --pdf\n";
        return 2;
    }

    auto merged = claim_merge::readAndMerge(inputs, output);
    if (!merged) {
        err << "claims: " << merged.message() << "\n";
        return 1;
    }

    std::optional<report::LaidOutReport> list;
    QString listTitle;
    if (!pdf.isEmpty()) {
        // The PDF's folder is checked before the database is opened, and the reason names its
        // absolute path.
        if (!QFileInfo(pdf).absoluteDir().exists()) {
            err << "claims: "
                << QStringLiteral("پوشه %1 وجود ندارد").arg(QDir::toNativeSeparators(QFileInfo(pdf).absolutePath()))
                << "\n";
            return 1;
        }
        auto db = connectFor(inv);
        if (!db) {
            err << "claims: " << db.message() << "\n";
            return 1;
        }
        // The title is built from the optional insurer code and the merged summary.
        auto title = claim_merge_list::titleFor(**db, insurer, merged->summary);
        if (!title) {
            err << "claims: " << title.message() << "\n";
            return 1;
        }
        list = claim_merge_list::build(*title, merged->summary);
        // A refused list stops the command before the merged file is written.
        if (list->refused) {
            err << "claims: " << list->refusal << "\n";
            return 1;
        }
        listTitle = title->caption();
    }

    // The bytes written are those readAndMerge returned, and the prescription count printed is
    // that of the merged summary.
    if (Status s = output_file::write(output, merged->bytes); !s) {
        err << "claims: " << s.message() << "\n";
        return 1;
    }
    out << "file: " << shown(output) << "\n"
        << "prescriptions: " << merged->summary.prescriptions.size() << "\n";
    if (list) {
        if (Status s = report::writePdf(*list, pdf, listTitle); !s) {
            err << "claims: " << s.message() << "\n";
            return 1;
        }
        out << "pdf: " << shown(pdf) << "\n";
    }
    return 0;
}
