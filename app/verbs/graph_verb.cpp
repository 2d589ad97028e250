// The graph verb: the graph window's drawing of a logged data file as a PNG or
// SVG image, as the window opens it (the file's own graph settings). Needs a
// QGuiApplication for fonts; main starts one on the offscreen platform.

#include "app/command_line.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/date_time.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "documents/logged_data_logic.h"
#include "graph/graph_image.h"
#include "graph/graph_session.h"
#include "services/message_catalog.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include <optional>
#include <utility>
#include <variant>

namespace {

const QString kVerb = QStringLiteral("graph");
const QSize kDefaultSize(1600, 1000);
const QSize kSmallestSize(320, 240);
const QSize kLargestSize(10000, 10000);

struct GraphRequest {
    QString in;
    QString out;
    QSize size = kDefaultSize;
};

// Width and height from text such as "1600x1000" or "1600X1000"; nothing when the form is wrong or
// a side is out of bounds.
std::optional<QSize> parseSize(const QString &text)
{
    // The anchors refuse text around the size, and at most five digits a side keep toInt from
    // overflowing. The pattern is static, so it is built only once.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // Both bounds are inclusive: 320x240 and 10000x10000 pass, 320x239 does not. 99999x500 matches
    // the pattern and is refused here.
    if (size.width() < kSmallestSize.width() || size.height() < kSmallestSize.height()
        || size.width() > kLargestSize.width() || size.height() > kLargestSize.height())
        return std::nullopt;
    return size;
}

// The request, or the text of what is wrong with the arguments.
std::variant<GraphRequest, QString> parseRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    parser.addOption(size);
    // parse() takes the first entry for the program's name and skips it, so the verb is put in
    // front; without it the first real argument would be lost.
    if (!parser.parse(QStringList { kVerb } + arguments))
        return parser.errorText();
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2 || paths[0].trimmed().isEmpty() || paths[1].trimmed().isEmpty())
        return QStringLiteral("graph expects a logged data file and an image file.");
    GraphRequest request { paths[0], paths[1] };
    // An ending that names no data kind gives an empty optional, which is unequal to Logged, so it
    // is refused here too.
    if (DataKindOfPath(request.in) != DataKind::Logged)
        return QStringLiteral("IN must be a logged data file ending in LX1.");
    if (!GraphImageFormatOf(request.out))
        return QStringLiteral("OUT must end in .png or .svg.");
    // Without --size the request keeps kDefaultSize; a size that cannot be used is an error and
    // does not fall back to the default.
    if (parser.isSet(size)) {
        const std::optional<QSize> parsed = parseSize(parser.value(size));
        if (!parsed)
            return QStringLiteral("--size expects WxH from %1x%2 to %3x%4 pixels.")
                .arg(kSmallestSize.width())
                .arg(kSmallestSize.height())
                .arg(kLargestSize.width())
                .arg(kLargestSize.height());
        request.size = *parsed;
    }
    return request;
}

} // namespace

int RunGraphCommand(const QStringList &arguments)
{
    const std::variant<GraphRequest, QString> parsed = parseRequest(arguments);
    if (const QString *problem = std::get_if<QString>(&parsed))
        return VerbUsageError(kVerb, *problem);
    const GraphRequest &request = std::get<GraphRequest>(parsed);
    // The cast gives null for a plain QCoreApplication. Tested before any file is touched, so the
    // verb ends with a message instead of failing inside the drawing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return FailVerb(QStringLiteral("graph: drawing needs a graphical application."));

    if (const std::optional<int> problem = InputFileProblem(request.in))
        return FailVerb(FailureLine(request.in, *problem));
    if (const std::optional<int> failed = FailOutputIsInput(request.in, request.out))
        return *failed;
    std::optional<AnyDataSet> set;
    const DataFileOutcome opened = OpenDataSet(request.in, set);
    if (!opened.ok)
        return FailVerb(QStringLiteral("%1: %2").arg(request.in, OutcomeText(opened)));

    // As the logged data window opens the file and hands it to the graph.
    LoggedDataSet logged = std::get<LoggedDataSet>(std::move(*set));
    // The true says that the set comes from a file; the download verb passes false for data fresh
    // from the instrument.
    PrepareLoggedDataSet(logged, true, CurrentDateTime());
    // Must come before the session is made: the set is moved into it, and logged is not to be used
    // after that.
    CopyHeaderIntoGraphSettings(logged);
    GraphSession session(std::move(logged));
    // The session is opened and then computed before SaveGraphImage draws from it; the image shows
    // the state these two calls leave.
    session.open();
    session.recompute();
    QString reason;
    if (!SaveGraphImage(session, request.out, request.size, &reason))
        return FailVerb(
            FailureLine(request.out, MessageNumber::GraphImageSaveFailed) + QLatin1Char(' ') + reason);
    return ExitStatus::Success;
}
