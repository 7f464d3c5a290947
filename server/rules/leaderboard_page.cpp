#include "server/rules/leaderboard_page.h"

namespace server {
namespace {

constexpr std::string_view page_head = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Voxel Hammer leaderboard</title>
<style>
  body { margin: 0; font-family: system-ui, "DejaVu Sans", sans-serif; background: #1d2330;
         color: #eef1f6; }
  main { max-width: 36rem; margin: 2.5rem auto; padding: 0 1rem; }
  h1 { font-size: 1.8rem; margin: 0 0 1.2rem; letter-spacing: 0.02em; }
  h1 span { color: #f6b93b; }
  table { width: 100%; border-collapse: collapse; background: #2a3244; border-radius: 8px;
          overflow: hidden; }
  th, td { padding: 0.6rem 0.9rem; text-align: left; }
  th { background: #343e54; font-size: 0.85rem; text-transform: uppercase;
       letter-spacing: 0.06em; color: #b8c2d6; }
  tr:nth-child(even) td { background: #2f384c; }
  td.rank { width: 3rem; color: #b8c2d6; }
  td.score, th.score { text-align: right; font-variant-numeric: tabular-nums; }
  tr.first td { color: #f6b93b; font-weight: bold; }
  td.name { overflow-wrap: anywhere; }
  p.empty { color: #b8c2d6; }
</style>
</head>
<body>
<main>
<h1><span>Voxel Hammer</span> leaderboard</h1>
)html";

constexpr std::string_view page_tail = "</main>\n</body>\n</html>\n";

void append_line(std::string& out, std::size_t rank, const BoardLine& line) {
    out += rank == 1 ? "<tr class=\"first\">" : "<tr>";
    out += "<td class=\"rank\">" + std::to_string(rank) + "</td>";
    out += "<td class=\"name\">" + escape_html(line.name) + "</td>";
    out += "<td class=\"score\">" + std::to_string(line.score) + "</td></tr>\n";
}

} // namespace

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string leaderboard_page(const std::vector<BoardLine>& lines) {
    std::string out(page_head);
    if (lines.empty()) {
        out += "<p class=\"empty\">No scores yet.</p>\n";
    } else {
        out += "<table>\n<thead><tr><th>#</th><th>Name</th><th class=\"score\">Score</th></tr>"
               "</thead>\n<tbody>\n";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            append_line(out, i + 1, lines[i]);
        }
        out += "</tbody>\n</table>\n";
    }
    out += page_tail;
    return out;
}

} // namespace server
