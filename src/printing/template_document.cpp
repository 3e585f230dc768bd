/*
 * Parses an HTML template with {{...}} tags into a tree of nodes and renders it against named
 * fields and lists. Parsing makes two passes over the same source: parseHeader reads the page
 * settings from a leading HTML comment and returns where the body starts, then parseBody splits
 * the rest at tags, keeping a stack of open sections. Problems from both are gathered with their
 * line numbers and sorted. parse() fails on the first of them, while check() returns them all,
 * adding names the given data does not supply. render() walks the shared, immutable tree and
 * escapes every field value.
 */
#include "printing/template_document.h"

#include <QRectF>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

// One piece of the parsed body: a literal run, a field, or an if or each section whose nested
// nodes sit in children; only an if uses otherwise.
struct TemplateDocument::Node {
    enum Kind { Text, Field, If, Each };
    Kind kind = Text;
    QString text;  // the literal HTML of a text run, otherwise the name
    // The line of the tag; a text run takes the line of the tag after it, or for the last run the
    // line where it starts.
    int line = 0;
    bool negate = false;           // {{^if}}
    std::vector<Node> children;    // the section's body, or what an {{#if}} shows when it holds
    std::vector<Node> otherwise;   // after {{else}}
};

using Node = TemplateDocument::Node;

QPageLayout TemplatePageSetup::layout() const
{
    return QPageLayout(paper, orientation, marginsMm, QPageLayout::Millimeter);
}

QString describe(const TemplateProblem& problem)
{
    return QStringLiteral("سطر %1: %2").arg(problem.line).arg(problem.text);
}

namespace {

// Line numbers of positions met in increasing order, without recounting from the start.
class LineCounter {
public:
    explicit LineCounter(const QString& text) : text_(text) {}
    // Counting only moves forward: a position below one already counted returns the current line,
    // so callers must ask in increasing order.
    int lineAt(qsizetype pos)
    {
        for (; counted_ < pos && counted_ < text_.size(); ++counted_) {
            if (text_.at(counted_) == QLatin1Char('\n'))
                ++line_;
        }
        return line_;
    }

private:
    const QString& text_;
    qsizetype counted_ = 0;
    int line_ = 1;
};

struct Parsed {
    TemplatePageSetup page;
    std::vector<Node> body;
    QList<TemplateProblem> problems;
};

// Accepts three named sizes in any case, or a size in millimetres such as "140x140" or "148 × 210
// mm"; anything else gives no value.
std::optional<QPageSize> paperNamed(const QString& value)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A4);
    if (v.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A5);
    if (v.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Letter);
    // A paper of its own, such as the 140 x 140 mm ticket roll.
    static const QRegularExpression custom(
        QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[x×X*]\\s*(\\d+(?:\\.\\d+)?)\\s*(?:mm)?$"));
    const auto m = custom.match(v);
    if (!m.hasMatch())
        return std::nullopt;
    const double w = m.captured(1).toDouble();
    const double h = m.captured(2).toDouble();
    // Each side must lie between 20 and 1000 mm, so "10x300" is refused.
    if (w < 20 || h < 20 || w > 1000 || h > 1000)
        return std::nullopt;
    // ExactMatch keeps the given size instead of snapping it to a nearby standard size.
    return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

std::optional<QMarginsF> marginsFrom(const QString& value)
{
    const QStringList parts = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<double> mm;
    for (const QString& part : parts) {
        bool ok = false;
        // Each part may end in "mm"; one negative or non-numeric part refuses the whole value.
        const double v = QString(part).remove(QLatin1String("mm")).toDouble(&ok);
        if (!ok || v < 0)
            return std::nullopt;
        mm << v;
    }
    // The order of CSS: one for all sides, vertical and horizontal, or top right bottom left.
    switch (mm.size()) {
    case 1:
        return QMarginsF(mm[0], mm[0], mm[0], mm[0]);
    case 2:
        // "5 10" gives 5 at the top and bottom and 10 at the left and right.
        return QMarginsF(mm[1], mm[0], mm[1], mm[0]);
    case 4:
        // "1 2 3 4" gives top 1, right 2, bottom 3 and left 4.
        return QMarginsF(mm[3], mm[0], mm[1], mm[2]);
    default:
        // Three values, or none, are refused.
        return std::nullopt;
    }
}

// The header comment at the top; returns where the body starts.
qsizetype parseHeader(const QString& source, Parsed& out)
{
    qsizetype start = 0;
    // Leading whitespace and a byte-order mark are skipped, so blank lines may come before the
    // header.
    while (start < source.size() && (source.at(start).isSpace() || source.at(start) == QChar(0xFEFF)))
        ++start;
    if (!source.mid(start, 4).startsWith(QLatin1String("<!--")))
        return 0;
    const qsizetype end = source.indexOf(QLatin1String("-->"), start + 4);
    // The line of the opening marker; entry i of the header is on line firstLine + i, since the
    // first entry shares the marker's line.
    const int firstLine = int(source.left(start).count(QLatin1Char('\n'))) + 1;
    if (end < 0) {
        out.problems << TemplateProblem{firstLine, QStringLiteral("سربرگ صفحه (<!-- ... -->) بسته نشده است")};
        // An unclosed header takes in the rest of the source, so the body is empty and only the
        // problem is reported.
        return source.size();
    }
    const QStringList lines = source.mid(start + 4, end - start - 4).split(QLatin1Char('\n'));
    static const QRegularExpression entry(QStringLiteral("^([A-Za-z]+)\\s*:\\s*(.*)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int lineNo = firstLine + i;
        // Blank lines and lines starting with # are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto m = entry.match(line);
        if (!m.hasMatch()) {
            out.problems << TemplateProblem{lineNo, QStringLiteral("سطر سربرگ نامفهوم است: %1").arg(line)};
            continue;
        }
        // Keys are lowered, so Paper and PAPER both match.
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2).trimmed();
        if (key == QLatin1String("paper")) {
            if (auto paper = paperNamed(value))
                out.page.paper = *paper;
            else
                out.problems << TemplateProblem{
                    lineNo, QStringLiteral("اندازه كاغذ نامعتبر است: %1 (A4، A5، Letter يا 140x140)").arg(value)};
        } else if (key == QLatin1String("orientation")) {
            if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                out.page.orientation = QPageLayout::Portrait;
            else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                out.page.orientation = QPageLayout::Landscape;
            else
                out.problems << TemplateProblem{
                    lineNo, QStringLiteral("جهت كاغذ نامعتبر است: %1 (portrait يا landscape)").arg(value)};
        } else if (key == QLatin1String("margins")) {
            if (auto margins = marginsFrom(value))
                out.page.marginsMm = *margins;
            else
                out.problems << TemplateProblem{lineNo, QStringLiteral("حاشيه ها نامعتبر است: %1").arg(value)};
        } else {
            out.problems << TemplateProblem{lineNo, QStringLiteral("كليد ناشناخته در سربرگ: %1").arg(key)};
        }
    }
    // Margins that leave no room for the body would print blank pages.
    const QSizeF paper = out.page.layout().fullRect(QPageLayout::Millimeter).size();
    const QMarginsF& m = out.page.marginsMm;
    if (m.left() + m.right() >= paper.width() - 5 || m.top() + m.bottom() >= paper.height() - 5)
        out.problems << TemplateProblem{firstLine, QStringLiteral("حاشيه ها از كاغذ بزرگتر است")};
    // The body starts after the three characters of the closing marker.
    return end + 3;
}

void parseBody(const QString& source, qsizetype from, Parsed& out)
{
    // A tag has no braces inside, so "{{{x}}}" is read as the tag {{x}} with a literal brace on
    // each side.
    static const QRegularExpression tag(QStringLiteral("\\{\\{([^{}]*)\\}\\}"));
    // Word characters, Unicode letters included, with an optional leading @ as in @row.
    static const QRegularExpression name(QStringLiteral("^@?\\w+$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // # opens an if or an each, ^ a negated if; the name is a single token without spaces.
    static const QRegularExpression section(QStringLiteral("^([#^])(if|each)\\s+(\\S+)$"));

    // A section waiting for its closing tag; inElse sends further nodes to its otherwise branch.
    struct Open {
        Node node;
        bool inElse = false;
        QString tagText;
    };
    std::vector<Open> open;
    // The top level, or the current branch of the innermost open section.
    auto target = [&]() -> std::vector<Node>& {
        if (open.empty())
            return out.body;
        Open& o = open.back();
        return o.inElse ? o.node.otherwise : o.node.children;
    };

    LineCounter lines(source);
    qsizetype pos = from;
    auto it = tag.globalMatch(source, from);
    while (it.hasNext()) {
        const auto m = it.next();
        const int line = lines.lineAt(m.capturedStart());
        // The text between the previous tag and this one becomes a literal node, its HTML kept as
        // written.
        if (m.capturedStart() > pos)
            target().push_back(Node{Node::Text, source.mid(pos, m.capturedStart() - pos), line, false, {}, {}});
        pos = m.capturedEnd();

        // simplified() collapses spaces, so "{{ #if   x }}" is read as "#if x".
        const QString content = m.captured(1).simplified();
        if (const auto s = section.match(content); s.hasMatch()) {
            const bool isIf = s.captured(2) == QLatin1String("if");
            if (!isIf && s.captured(1) == QLatin1String("^")) {
                out.problems << TemplateProblem{line, QStringLiteral("دستور ناشناخته: {{%1}}").arg(content)};
                // A refused section tag is dropped: its body parses into the enclosing level, and
                // its closing tag is then reported as unmatched.
                continue;
            }
            if (!name.match(s.captured(3)).hasMatch()) {
                out.problems << TemplateProblem{line, QStringLiteral("نام نامعتبر: {{%1}}").arg(content)};
                continue;
            }
            Open o;
            o.node = Node{isIf ? Node::If : Node::Each, s.captured(3), line, s.captured(1) == QLatin1String("^"),
                          {}, {}};
            o.tagText = content;
            open.push_back(std::move(o));
        } else if (content == QLatin1String("else")) {
            // One else per if; a second one, or one whose innermost open section is an each, is
            // reported.
            if (open.empty() || open.back().node.kind != Node::If || open.back().inElse)
                out.problems << TemplateProblem{line, QStringLiteral("{{else}} بيرون از {{#if}} آمده است")};
            else
                open.back().inElse = true;
        } else if (content == QLatin1String("/if") || content == QLatin1String("/each")) {
            const Node::Kind kind = content == QLatin1String("/if") ? Node::If : Node::Each;
            // A closing tag must match the innermost open section; a mismatched one is reported,
            // and that section stays open.
            if (open.empty() || open.back().node.kind != kind) {
                out.problems << TemplateProblem{line, QStringLiteral("{{%1}} بي جفت است").arg(content)};
                continue;
            }
            // The section joins its parent only when it closes; after the pop, target() names the
            // parent.
            Node done = std::move(open.back().node);
            open.pop_back();
            target().push_back(std::move(done));
        } else if (name.match(content).hasMatch()) {
            // A plain name becomes a field; anything else, such as "a b", is reported as an
            // unknown command.
            target().push_back(Node{Node::Field, content, line, false, {}, {}});
        } else {
            out.problems << TemplateProblem{line, QStringLiteral("دستور ناشناخته: {{%1}}").arg(content)};
        }
    }
    // Text after the last tag, or the whole body when it has no tags.
    if (pos < source.size())
        target().push_back(Node{Node::Text, source.mid(pos), lines.lineAt(pos), false, {}, {}});
    // Sections still open are reported at their opening line and never reach the tree.
    for (const Open& o : open)
        out.problems << TemplateProblem{o.node.line, QStringLiteral("{{%1}} بسته نشده است").arg(o.tagText)};
}

Parsed parseSource(const QString& source)
{
    Parsed out;
    const qsizetype body = parseHeader(source, out);
    parseBody(source, body, out);
    // A stable sort keeps problems on one line in the order they were found, merging header and
    // body problems by line.
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const TemplateProblem& a, const TemplateProblem& b) { return a.line < b.line; });
    return out;
}

// Names the data does not carry, with the rows of the enclosing {{#each}} in scope.
void findUnknown(const std::vector<Node>& nodes, const TemplateData& data, const QSet<QString>* rowKeys,
                 QList<TemplateProblem>& problems)
{
    for (const Node& n : nodes) {
        // Inside an each, a row key shadows a top-level field, as it does in renderNodes.
        const bool inRow = rowKeys && rowKeys->contains(n.text);
        switch (n.kind) {
        case Node::Text:
            break;
        case Node::Field:
            // @row is known only inside an each; any other name must be a row key or a field.
            if (n.text == QLatin1String("@row") ? !rowKeys : !(inRow || data.fields.contains(n.text)))
                problems << TemplateProblem{n.line, QStringLiteral("فيلد ناشناخته: {{%1}}").arg(n.text)};
            break;
        case Node::If:
            // An if may test a field, a row key or a list; its branches keep the same row scope.
            if (!inRow && !data.fields.contains(n.text) && !data.lists.contains(n.text))
                problems << TemplateProblem{n.line, QStringLiteral("فيلد ناشناخته: %1").arg(n.text)};
            findUnknown(n.children, data, rowKeys, problems);
            findUnknown(n.otherwise, data, rowKeys, problems);
            break;
        case Node::Each: {
            // An unknown list is reported once, and its body is not checked, since no row keys are
            // known.
            if (!data.lists.contains(n.text)) {
                problems << TemplateProblem{n.line, QStringLiteral("فهرست ناشناخته: %1").arg(n.text)};
                break;
            }
            // The keys are the union over all rows, so a key found in only some rows passes; an
            // empty list gives no keys, and then every row name in the body is reported unless it
            // is also a top-level field.
            QSet<QString> keys;
            for (const TemplateRecord& row : data.lists.value(n.text)) {
                for (auto k = row.keyBegin(); k != row.keyEnd(); ++k)
                    keys.insert(*k);
            }
            // A nested each replaces the outer row's keys rather than adding to them.
            findUnknown(n.children, data, &keys, problems);
            break;
        }
        }
    }
}

// Line endings become \n before escaping, so "a<b\r\nc" gives "a&lt;b<br>c" with one break; single
// quotes become &#39;, which toHtmlEscaped leaves alone.
QString escaped(const QString& value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text = text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// Empty, blank or exactly "0" after trimming does not hold; "00" and "0.0" do.
bool holds(const QString& value)
{
    const QString v = value.trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

void renderNodes(const std::vector<Node>& nodes, const TemplateData& data, const TemplateRecord* row, int rowNumber,
                 QString& out)
{
    for (const Node& n : nodes) {
        switch (n.kind) {
        case Node::Text:
            out += n.text;
            break;
        case Node::Field:
            // The 1-based position in the innermost each; nothing outside one.
            if (n.text == QLatin1String("@row"))
                out += row ? QString::number(rowNumber) : QString();
            else
                out += escaped(row && row->contains(n.text) ? row->value(n.text) : data.fields.value(n.text));
            break;
        case Node::If: {
            bool holdsNow;
            // Looked up as fields are: a row key, then a top-level field, then a list, which holds
            // when it has rows; an unknown name does not hold.
            if (row && row->contains(n.text))
                holdsNow = holds(row->value(n.text));
            else if (data.fields.contains(n.text))
                holdsNow = holds(data.fields.value(n.text));
            else
                holdsNow = !data.lists.value(n.text).isEmpty();
            if (n.negate)
                holdsNow = !holdsNow;
            renderNodes(holdsNow ? n.children : n.otherwise, data, row, rowNumber, out);
            break;
        }
        case Node::Each: {
            // Each row renders with its 1-based position as rowNumber, its keys replacing any
            // outer row's.
            const QList<TemplateRecord> rows = data.lists.value(n.text);
            for (int i = 0; i < rows.size(); ++i)
                renderNodes(n.children, data, &rows[i], i + 1, out);
            break;
        }
        }
    }
}

}  // namespace

Result<TemplateDocument> TemplateDocument::parse(const QString& source)
{
    Parsed parsed = parseSource(source);
    // Only the first problem, the lowest line after sorting, is returned; check() gives them all.
    if (!parsed.problems.isEmpty())
        return Status::failure(describe(parsed.problems.first()));
    TemplateDocument doc;
    doc.page_ = parsed.page;
    // The tree is shared and const, so copies of the document render one tree.
    doc.body_ = std::make_shared<const std::vector<Node>>(std::move(parsed.body));
    return doc;
}

QList<TemplateProblem> TemplateDocument::check(const QString& source, const TemplateData& data)
{
    Parsed parsed = parseSource(source);
    QList<TemplateProblem> problems = parsed.problems;
    QList<TemplateProblem> unknown;
    // Unknown-name problems are added after the sorted syntax problems and are not sorted with
    // them.
    findUnknown(parsed.body, data, nullptr, unknown);
    problems += unknown;
    return problems;
}

QString TemplateDocument::render(const TemplateData& data) const
{
    QString out;
    // A document that was never parsed has no tree and renders as empty text.
    if (body_)
        renderNodes(*body_, data, nullptr, 0, out);
    return out;
}
