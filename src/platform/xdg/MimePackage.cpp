/*
 * Reads one type's glob and comment out of a shared-mime-info package and writes such a package
 * back as XML. Reading runs GLib's markup parser, whose three callbacks communicate only through
 * the State passed as user data. The parser hands over text with its entities resolved, so the
 * writer escapes each value again.
 */
#include "platform/xdg/MimePackage.h"

#include "platform/xdg/GLibPtr.h"
#include "platform/xdg/XdgFiles.h"

#include <cstring>

namespace zuvo {

namespace {

std::string escapeXml(const std::string& text) {
    glib::Chars escaped(g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size())));
    return escaped.get();
}

} // namespace

std::optional<MimePackage> readMimePackage(const std::string& path) {
    const auto text = readXdgFile(path);
    if (!text)
        return MimePackage{};
    struct State {
        MimePackage package;
        bool inComment = false;
    } state;
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* element, const gchar** names,
                              const gchar** values, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        bool localised = false;
        for (int i = 0; names[i]; ++i) {
            // The first pattern met wins; later glob elements do not replace it.
            if (std::strcmp(element, "glob") == 0 && std::strcmp(names[i], "pattern") == 0 &&
                s->package.glob.empty())
                s->package.glob = values[i];
            if (std::strcmp(names[i], "xml:lang") == 0)
                localised = true;
        }
        // Set afresh at each start tag, after all its attributes are seen, so a comment with
        // xml:lang="ja" leaves this false and its text is skipped.
        s->inComment = std::strcmp(element, "comment") == 0 && !localised;
    };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        static_cast<State*>(data)->inComment = false;
    };
    parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer data,
                     GError**) {
        auto* s = static_cast<State*>(data);
        if (s->inComment)
            s->package.comment.append(text, length);
    };
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &state, nullptr);
    // end_parse catches a document that stops with elements still open, which the first call alone
    // accepts. The context is freed before the result is looked at, so both outcomes release it.
    const bool ok = g_markup_parse_context_parse(context, text->data(),
                                                 static_cast<gssize>(text->size()), nullptr) &&
                    g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    if (!ok)
        return std::nullopt;
    return state.package;
}

std::string mimePackageXml(const std::string& type, const MimePackage& package) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        escapeXml(type) + "\">\n";
    if (!package.comment.empty())
        xml += "    <comment>" + escapeXml(package.comment) + "</comment>\n";
    if (!package.glob.empty())
        xml += "    <glob pattern=\"" + escapeXml(package.glob) + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    return xml;
}

} // namespace zuvo
