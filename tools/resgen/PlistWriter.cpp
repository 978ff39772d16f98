/*
 * Turns a tree of PlistMap and PlistNode values into property-list text, appended to a single
 * string. writePlistText adds the header and passes the root to writeDict, which calls writeNode
 * for each value; a nested dictionary leads back to writeDict one tab deeper.
 */
#include "tools/resgen/PlistWriter.h"

namespace resgen {

namespace {

std::string escapeXml(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Each source character is looked at once, so the ampersand of an added entity is not
        // escaped again: "a<b&c" becomes "a&lt;b&amp;c".
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Declared early because writeNode and writeDict call each other.
void writeDict(const PlistMap& map, int depth, std::string& out);

void writeNode(const PlistNode& node, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    if (const auto* s = std::get_if<std::string>(&node.value)) {
        out += indent + "<string>" + escapeXml(*s) + "</string>\n";
    } else if (const auto* i = std::get_if<int64_t>(&node.value)) {
        out += indent + "<integer>" + std::to_string(*i) + "</integer>\n";
    } else {
        // The pointer must not be null; PlistNode's map constructor always creates the map.
        writeDict(*std::get<std::shared_ptr<PlistMap>>(node.value), depth, out);
    }
}

void writeDict(const PlistMap& map, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent + "<dict>\n";
    for (const auto& [key, value] : map) {
        out += indent + "\t<key>" + escapeXml(key) + "</key>\n";
        writeNode(value, depth + 1, out);
    }
    out += indent + "</dict>\n";
}

}  // namespace

std::string writePlistText(const PlistMap& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeDict(root, 0, out);
    out += "</plist>\n";
    return out;
}

}  // namespace resgen
