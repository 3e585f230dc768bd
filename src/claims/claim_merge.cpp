/*
 * Checks and joins tag claim files: each input is parsed into its header lines and its
 * prescription records, and any structural or encoding fault stops everything with the file name
 * and line. merge then puts all records of all files in one stable order by prescription date. It
 * writes the first file's header with its <RC> count replaced, then each record with fresh <X>,
 * <PH> and a renumbered <SQ> line, then one closing </Y>. readAndMerge reads the files from disk
 * under a size cap before merging, and mergeFiles writes the result only after the whole merge has
 * succeeded.
 */
#include "claims/claim_merge.h"

#include "claims/claim_file_check.h"
#include "claims/claim_files.h"
#include "shell/menu_tree.h"
#include "shell/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <tuple>

namespace claim_merge {

namespace {

// Every written line ends in CR LF, whatever ends the input lines had.
const QByteArray kLineEnd("\r\n");

// The lines of a file without their ends: CR LF as written, a bare LF or a last line without an
// end read the same.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    // A final line end leaves one empty piece after the split, which is dropped: "a\r\nb\r\n"
    // splits to "a\r", "b\r", "" and comes out as "a", "b". Any earlier blank lines stay and are
    // skipped by the parser.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Both tests trim the line first, so spaces or tabs around a tag are accepted.
bool is(const QByteArray& line, const char* tag) { return line.trimmed() == tag; }
bool startsWith(const QByteArray& line, const char* tag) { return line.trimmed().startsWith(tag); }

// The value between "<NAME>" and "</NAME>", searched from `from` on, which moves past it. None
// when the tag is not there.
std::optional<QByteArray> tagValue(const QByteArray& line, const char* name, qsizetype& from)
{
    const QByteArray open = QByteArray("<") + name + '>';
    const QByteArray close = QByteArray("</") + name + '>';
    const qsizetype start = line.indexOf(open, from);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueAt = start + open.size();
    const qsizetype end = line.indexOf(close, valueAt);
    if (end < 0)
        return std::nullopt;
    // Moving `from` past the closing tag lets the next search start after this value, which is how
    // prescriptionOf reads the <SQ> line's tags in turn.
    from = end + close.size();
    return line.mid(valueAt, end - valueAt);
}

// Searches the whole line from its start; a missing or unclosed tag gives an empty value.
QByteArray valueOf(const QByteArray& line, const char* name)
{
    qsizetype from = 0;
    return tagValue(line, name, from).value_or(QByteArray());
}

// "14020115" as "1402/01/15"; any other text as it is.
QString slashedDate(const QString& yyyymmdd)
{
    // Only exactly eight digits are reformatted; a date already written with slashes, or of any
    // other length, passes through unchanged.
    if (yyyymmdd.size() != 8)
        return yyyymmdd;
    for (QChar c : yyyymmdd)
        if (!c.isDigit())
            return yyyymmdd;
    return yyyymmdd.left(4) + QLatin1Char('/') + yyyymmdd.mid(4, 2) + QLatin1Char('/') + yyyymmdd.mid(6, 2);
}

// A record keeps its <SQ> line and the lines after it; merge writes its <X> and <PH> lines anew,
// so those are not stored.
struct Record {
    QByteArray sqLine;           // the prescription's line, from "<SQ>"
    QList<QByteArray> body;      // the lines after it, "</X>" the last
    MergedPrescription summary;  // number not yet given
};

struct ParsedFile {
    QList<QByteArray> header;  // from "<Y>" up to the first prescription
    std::vector<Record> records;
    QString from, to, centreName;
};

class Parser {
public:
    // input_ is held by reference, so the MergeInput must outlive the Parser; merge uses each
    // Parser as a temporary inside its loop.
    explicit Parser(const MergeInput& input) : input_(input), lines_(linesOf(input.bytes)) {}

    Result<ParsedFile> parse()
    {
        // The bytes first, before a line is read as text or a field is laid out in a list.
        if (auto wrong = claim_file_check::encodingFault(input_.bytes))
            return fault(wrong->line - 1, wrong->reason);
        // Every line's length is checked before any structure is read, so an overlong field is
        // reported even in an otherwise valid file.
        for (int k = 0; k < lines_.size(); ++k)
            if (auto tooLong = claim_file_check::lengthFault(lines_[k]))
                return fault(k, *tooLong);

        ParsedFile file;
        // Leading blank lines are skipped; a file of nothing but blank lines fails the <Y> test
        // below.
        int i = 0;
        while (i < lines_.size() && lines_[i].trimmed().isEmpty())
            ++i;
        if (i >= lines_.size() || !is(lines_[i], "<Y>"))
            return fault(i, QStringLiteral("فايل با <Y> شروع نمي شود"));
        // The header must contain <HR>, </HR> and an <RC> line somewhere before the first <X> or
        // </Y>; their order among themselves is not checked.
        bool headOpen = false, headClosed = false, count = false;
        for (; i < lines_.size() && !is(lines_[i], "<X>") && !is(lines_[i], "</Y>"); ++i) {
            const QByteArray& line = lines_[i];
            // An <SQ> before any <X> is a prescription outside a record.
            if (startsWith(line, "<SQ>"))
                return fault(i, QStringLiteral("نسخه بيرون از <X>"));
            headOpen = headOpen || is(line, "<HR>");
            headClosed = headClosed || is(line, "</HR>");
            count = count || startsWith(line, "<RC>");
            if (startsWith(line, "<FD>"))
                file.from = slashedDate(text(valueOf(line, "FD")));
            else if (startsWith(line, "<TD>"))
                file.to = slashedDate(text(valueOf(line, "TD")));
            else if (startsWith(line, "<DN>"))
                file.centreName = text(valueOf(line, "DN"));
            // The loop starts on the <Y> line, so the header kept for output begins with <Y>
            // itself.
            file.header << line;
        }
        if (!headOpen || !headClosed)
            return fault(i, QStringLiteral("سرفصل <HR> ... </HR> ندارد"));
        if (!count)
            return fault(i, QStringLiteral("سطر <RC> ندارد"));

        // Blank lines are allowed anywhere between records and after </Y>, but any other line
        // after </Y> fails.
        bool ended = false;
        for (; i < lines_.size(); ++i) {
            const QByteArray& line = lines_[i];
            if (line.trimmed().isEmpty())
                continue;
            if (ended)
                return fault(i, QStringLiteral("سطري بعد از </Y>"));
            if (is(line, "</Y>")) {
                ended = true;
                continue;
            }
            if (!is(line, "<X>"))
                return fault(i, QStringLiteral("سطر بيرون از نسخه ها"));
            // readRecord leaves i on the record's </X>, and the loop's ++i moves past it.
            auto record = readRecord(i);
            if (!record)
                return record.status();
            file.records.push_back(std::move(*record));
        }
        // A file without </Y> is reported at its last line.
        if (!ended)
            return fault(int(lines_.size()) - 1, QStringLiteral("فايل ناقص است: </Y> ندارد"));
        return file;
    }

private:
    Status fault(int index, const QString& what) const
    {
        return Status::failure(merge_text::notTagFile.arg(QDir::toNativeSeparators(input_.name)).arg(index + 1).arg(what));
    }

    QString text(const QByteArray& bytes) { return decoder_.decode(bytes); }

    // The prescription starting at the "<X>" line `i`; `i` ends on its "</X>".
    Result<Record> readRecord(int& i)
    {
        const int start = i;
        auto next = [&] {
            ++i;
            while (i < lines_.size() && lines_[i].trimmed().isEmpty())
                ++i;
            return i < lines_.size();
        };
        // <PH> must follow <X> and <SQ> must follow <PH>, blank lines aside; the <SQ> line must
        // also hold its closing tag.
        if (!next() || !is(lines_[i], "<PH>"))
            return fault(i, QStringLiteral("بعد از <X> سطر <PH> نيامده"));
        if (!next() || !startsWith(lines_[i], "<SQ>") || !lines_[i].contains("</SQ>"))
            return fault(i, QStringLiteral("بعد از <PH> سطر <SQ> نيامده"));
        Record r;
        r.sqLine = lines_[i];
        auto summary = prescriptionOf(r.sqLine, i);
        if (!summary)
            return summary.status();
        r.summary = std::move(*summary);
        QStringList services;
        // Body lines, blank ones included, are kept as they are until </X>. A new <X>, a </Y> or
        // another <SQ> before it means the record was never closed, and the fault points at its
        // <X> line.
        for (++i; i < lines_.size(); ++i) {
            const QByteArray& line = lines_[i];
            if (is(line, "<X>") || is(line, "</Y>") || startsWith(line, "<SQ>"))
                break;
            r.body << line;
            if (is(line, "</X>")) {
                r.summary.services = services.join(QStringLiteral("، "));
                return r;
            }
            if (startsWith(line, "<MH>")) {
                QString service = text(valueOf(line, "MG"));
                // The count is compared as text, so only exactly "1" is left off: MG "901" with MD
                // "2" gives "901×2", and MD "01" still gets "×01".
                const QByteArray count = valueOf(line, "MD").trimmed();
                if (!count.isEmpty() && count != "1")
                    service += QStringLiteral("×") + QString::fromLatin1(count);
                services << service;
            }
        }
        return fault(start, QStringLiteral("نسخه با </X> بسته نشده"));
    }

    // The prescription's values, read in the order the writers put them.
    Result<MergedPrescription> prescriptionOf(const QByteArray& line, int index)
    {
        MergedPrescription p;
        p.file = input_.name;
        qsizetype at = 0;
        // The tags share one search position `at`, so they are read in the order written. A
        // missing tag reads as empty and leaves `at` where it was, while a tag that sits before
        // the current position is not found and also reads as empty.
        auto next = [&](const char* name) { return text(tagValue(line, name, at).value_or(QByteArray())); };
        // The <SQ> value is read only to move past it; merge gives the number anew.
        next("SQ");
        p.prescriptionDate = slashedDate(next("ND"));
        p.insuranceNumber = next("SN");
        p.councilNumber = next("PC");
        const QString ps = next("PS");
        const QString is = next("IS");
        p.name = next("NE");
        p.family = next("FY");
        p.doctor = next("PN");

        // A blank PS or IS leaves its share unset, so the list shows no amount; text that is not a
        // number refuses the whole file.
        std::optional<double> patient, insurer;
        for (const auto& [value, into, tag] : {std::tuple{ps, &patient, "PS"}, std::tuple{is, &insurer, "IS"}}) {
            if (value.trimmed().isEmpty())
                continue;
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok)
                return fault(index, QStringLiteral("مبلغ <%1> عدد نيست: %2").arg(QLatin1String(tag), value));
            *into = v;
        }
        auto whole = [](double v) { return claim_files::wholeNumber(v).toLongLong(); };
        if (patient)
            p.patientShare = whole(*patient);
        if (insurer)
            p.insurerShare = whole(*insurer);
        // The total is taken from the sum of the values as read, before wholeNumber, not from the
        // rounded shares; it is set when either share is present, with the absent one counted as
        // 0.
        if (patient || insurer)
            p.total = whole(patient.value_or(0) + insurer.value_or(0));
        return p;
    }

    const MergeInput& input_;
    const QList<QByteArray> lines_;
    QStringDecoder decoder_{"windows-1256"};
};

// Every output line goes through here, so each one ends in CR LF.
void addLine(QByteArray& out, const QByteArray& line)
{
    out += line;
    out += kLineEnd;
}

// "<TAG>" + value + the rest of the line from "</TAG>" on.
QByteArray renumbered(const QByteArray& line, const char* tag, qsizetype value)
{
    // The rest of the line is kept from the closing tag on, so later tags survive:
    // "<SQ>17</SQ><ND>14020115</ND>" with 3 becomes "<SQ>3</SQ><ND>14020115</ND>". Without a
    // closing tag, only the tag, the value and a new closing tag are written.
    const QByteArray close = QByteArray("</") + tag + '>';
    const qsizetype end = line.indexOf(close);
    return QByteArray("<") + tag + '>' + QByteArray::number(value) + (end < 0 ? close : line.mid(end));
}

bool sameFile(const QFileInfo& a, const QFileInfo& b)
{
    // canonicalFilePath resolves links but is empty for a file that does not exist, so a missing
    // output falls back to comparing cleaned absolute paths.
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

}  // namespace

bool mayMerge(const UserRights& rights) { return rightsAllow(QStringLiteral("N3"), rights); }

Result<Merged> merge(const std::vector<MergeInput>& inputs)
{
    if (inputs.empty())
        return Status::failure(merge_text::noInput);
    std::vector<ParsedFile> files;
    files.reserve(inputs.size());
    for (const MergeInput& input : inputs) {
        // The first faulty file ends the merge, and nothing is produced.
        auto parsed = Parser(input).parse();
        if (!parsed)
            return parsed.status();
        files.push_back(std::move(*parsed));
    }

    // Prescription-date order; prescriptions of one date keep the order of the files and of
    // their places in them.
    std::vector<const Record*> order;
    // The pointers are taken only after every file has been pushed, so growing files cannot move
    // the records they point at.
    for (const ParsedFile& f : files)
        for (const Record& r : f.records)
            order.push_back(&r);
    // Dates are compared as text. The fixed-width yyyy/mm/dd form sorts by day, and a date left as
    // written sorts by its characters among them. stable_sort keeps files and places in order
    // within one date.
    std::stable_sort(order.begin(), order.end(), [](const Record* a, const Record* b) {
        return a->summary.prescriptionDate < b->summary.prescriptionDate;
    });

    Merged merged;
    MergeSummary& summary = merged.summary;
    // Only the first file's header, period and centre are used; the other files' headers are
    // dropped.
    const ParsedFile& first = files.front();
    summary.from = first.from;
    summary.to = first.to;
    summary.centreName = first.centreName;

    QByteArray& out = merged.bytes;
    // The <RC> line is trimmed and gets the number of all records: files of 4, 5 and 0
    // prescriptions give <RC>9. Other header lines keep their own spacing.
    for (const QByteArray& line : first.header)
        addLine(out, startsWith(line, "<RC>") ? renumbered(line.trimmed(), "RC", qsizetype(order.size())) : line);
    // Numbers run from 1 in the sorted order and are also stored in each summary entry, so the
    // list and the file agree.
    int number = 0;
    for (const Record* r : order) {
        ++number;
        addLine(out, "<X>");
        addLine(out, "<PH>");
        addLine(out, renumbered(r->sqLine.trimmed(), "SQ", number));
        for (const QByteArray& line : r->body)
            addLine(out, line);
        MergedPrescription p = r->summary;
        p.number = number;
        summary.prescriptions.push_back(std::move(p));
    }
    // One </Y> closes the merged file, whatever the inputs ended with.
    addLine(out, "</Y>");
    return merged;
}

Result<Merged> readAndMerge(const QStringList& inputs, const QString& output)
{
    if (output.trimmed().isEmpty())
        return Status::failure(merge_text::noOutput);
    if (inputs.isEmpty())
        return Status::failure(merge_text::noInput);
    const QFileInfo out(output);
    std::vector<MergeInput> read;
    for (const QString& path : inputs) {
        const QFileInfo in(path);
        const QString shown = QDir::toNativeSeparators(path);
        // This test comes before the existence test, so an input naming the output is refused
        // whether or not the output exists yet.
        if (sameFile(in, out))
            return Status::failure(merge_text::inputIsOutput.arg(shown));
        if (!in.exists())
            return Status::failure(merge_text::missing.arg(shown));
        QFile file(path);
        // A directory exists but is not a file, so it gets its own reason.
        if (!in.isFile())
            return Status::failure(merge_text::unreadable.arg(shown, QStringLiteral("پوشه است، نه فايل")));
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(merge_text::unreadable.arg(shown, file.errorString()));
        // A month's claim of a large centre is a few megabytes; anything past the cap is not a
        // claim file, and reading it whole would only exhaust the memory.
        read.push_back({path, file.read(kMaxFileBytes + 1)});
        if (read.back().bytes.size() > kMaxFileBytes)
            return Status::failure(merge_text::tooLarge.arg(shown).arg(kMaxFileBytes / (1024 * 1024)));
        if (file.error() != QFileDevice::NoError)
            return Status::failure(merge_text::unreadable.arg(shown, file.errorString()));
    }
    return merge(read);
}

Result<MergeSummary> mergeFiles(const QStringList& inputs, const QString& output)
{
    auto merged = readAndMerge(inputs, output);
    if (!merged)
        return merged.status();
    // The write happens only after every file has been read and merged; if it fails, its status is
    // returned and no summary is given.
    if (Status s = output_file::write(output, merged->bytes); !s)
        return s;
    return std::move(merged->summary);
}

}  // namespace claim_merge
