/*
 * Prints one stored answer, or a pregnancy answer, of a prescription to a PDF from the command
 * line. runAnswer checks the subcommand and has readOptions parse the flag pairs. It then
 * connects, loads the session settings, asks AnswerStore or PregnancyStore for the print data, and
 * fills the matching TemplateStore template through template_output::writePdf. Usage errors return
 * 2 before any connection is made, failures after it return 1, and success prints the PDF's
 * absolute path and the answer count.
 */
#include "cli/commands.h"

#include "answers/answer_store.h"
#include "answers/pregnancy_store.h"
#include "printing/template_output.h"
#include "printing/template_store.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QDir>
#include <QFileInfo>

using reception::ServiceGroup;

namespace {

const char* const kUsage =
    "usage: radiology answer print --group 1|2|3 --prescription N [--service CODE] --pdf FILE\n"
    "       radiology answer pregnancy --prescription N --pdf FILE";

struct Options {
    std::optional<ServiceGroup> group;
    std::optional<qint64> prescription;
    std::optional<qint64> service;
    QString pdf;
};

// The options as typed; false after printing the reason.
bool readOptions(const QString& what, const QStringList& a, Options& o, QTextStream& err)
{
    // Every option takes the next word as its value, and that word's presence is checked before it
    // is read; a repeated option keeps its last value.
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        if (i + 1 >= a.size()) {
            err << "answer: " << option << " needs a value\n" << kUsage << "\n";
            return false;
        }
        const QString value = a.at(++i);
        if (option == QLatin1String("--pdf")) {
            o.pdf = value;
            continue;
        }
        // Any option but --pdf must have a whole-number value, and this is checked before the
        // option's name is matched, so a bad value gets the number message even on an unknown
        // option.
        const auto n = wholeNumber(value);
        if (!n) {
            err << "answer: " << option << " needs a whole number of at most 15 digits, not " << value << "\n";
            return false;
        }
        // --group and --service are known only to print; under pregnancy they fall to the
        // unknown-option branch.
        if (option == QLatin1String("--group") && what == QLatin1String("print")) {
            if (value != QLatin1String("1") && value != QLatin1String("2") && value != QLatin1String("3")) {
                err << "answer: --group is 1 (radiology), 2 (sonography) or 3 (mammography), not " << value << "\n";
                return false;
            }
            o.group = reception::groupOfCode(value);
        } else if (option == QLatin1String("--prescription")) {
            o.prescription = *n;
        } else if (option == QLatin1String("--service") && what == QLatin1String("print")) {
            o.service = *n;
        } else {
            err << "answer: unknown option " << option << "\n" << kUsage << "\n";
            return false;
        }
    }
    // Only the first missing option is named, in the order group, prescription, pdf.
    const bool groupMissing = what == QLatin1String("print") && !o.group;
    if (groupMissing || !o.prescription || o.pdf.isEmpty()) {
        err << "answer: " << (groupMissing ? "--group" : !o.prescription ? "--prescription" : "--pdf")
            << " is required\n" << kUsage << "\n";
        return false;
    }
    return true;
}

}  // namespace

int runAnswer(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    const QString what = inv.rest.value(0);
    if (what != QLatin1String("print") && what != QLatin1String("pregnancy")) {
        err << kUsage << "\n";
        return 2;
    }
    Options o;
    if (!readOptions(what, inv.rest.mid(1), o, err))
        return 2;

    auto db = connectFor(inv);
    if (!db) {
        err << "answer: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    auto settings = loadSessionSettings(session);
    if (!settings) {
        err << "answer: " << settings.message() << "\n";
        return 1;
    }
    // Settings warnings are shown but do not stop the print.
    for (const QString& warning : *settings)
        err << "answer: " << warning << "\n";

    const bool pregnancy = what == QLatin1String("pregnancy");
    auto data = pregnancy ? PregnancyStore(session).printData(*o.prescription, std::nullopt)
                          : AnswerStore(session).printData({*o.group, std::nullopt, *o.prescription, o.service});
    if (!data) {
        err << "answer: " << data.message().trimmed() << "\n";
        return 1;
    }
    QString fallback;
    const TemplateDocument document =
        TemplateStore().load(pregnancy ? TemplateKind::PregnancyAnswer : TemplateKind::Answer, &fallback);
    // A non-empty fallback is reported as a warning only; printing goes on with the document load
    // returned.
    if (!fallback.isEmpty())
        err << "answer: " << fallback << "\n";
    if (Status written = template_output::writePdf(document, *data, o.pdf); !written) {
        err << "answer: " << written.message() << "\n";
        return 1;
    }
    // The count is the size of the print data's answers list, shown as at least 1, so an empty or
    // absent list reports 1.
    out << "pdf: " << QDir::toNativeSeparators(QFileInfo(o.pdf).absoluteFilePath()) << "\n"
        << "answers: " << qMax(1, int(data->lists.value(QStringLiteral("answers")).size())) << "\n";
    return 0;
}
