// `korven studio`: writes the studio page, with a deck in it to open with.
//
// The page is built by the WebAssembly build, not by this one, so the tool reads it
// at run time: from the installation (PREFIX/share/korven beside PREFIX/bin) or, for
// a tool run from its build folder, from the page build/web/ that the wasm preset
// writes beside it.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "atomic_files.h"
#include "command.h"
#include "help.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace korven::cli {

namespace {

constexpr std::string_view kPageName = "korven-studio.html";
// The element the page reads its opening deck from; the built page holds `null`.
constexpr std::string_view kDeckElement =
    R"(<script type="application/json" id="korven-studio-deck">)";

struct StudioSettings {
  std::string deck, output;
};

// Where the page may be, in the order looked at: beside the tool, then in the
// system's shared-data folders (XDG_DATA_DIRS), where a tool whose own path is
// unknown (no /proc in a chroot) still finds its installation's page.
std::vector<fs::path> page_places() {
  std::vector<fs::path> places;
  if (const fs::path exe = executable_path(); !exe.empty()) {
    const fs::path prefix = exe.parent_path().parent_path();
    places.push_back(prefix / "share" / "korven" / kPageName);
    places.push_back(prefix / "web" / kPageName);
  }
#if !defined(_WIN32)
  const char* set = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = set != nullptr && *set != '\0' ? set : "/usr/local/share:/usr/share";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const fs::path dir = dirs.substr(from, to - from);
    const fs::path place = dir / "korven" / kPageName;
    if (dir.is_absolute() && std::find(places.begin(), places.end(), place) == places.end()) {
      places.push_back(place);
    }
    from = to + 1;
  }
#endif
  return places;
}

// The deck as the page's worker hands it to the engine: a string whose character
// codes are the file's bytes (Latin-1), in JSON that only ever spells ASCII. No `<`
// is left in it, so no `</script>` or `<!--` in a deck can end the element.
std::string deck_json(const std::string& name, const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  const nlohmann::json deck = {{"name", name}, {"text", text}};
  const std::string json = deck.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string safe;
  safe.reserve(json.size());
  for (const char c : json) {
    if (c == '<')
      safe += "\\u003c";
    else
      safe += c;
  }
  return safe;
}

ExitStatus write_studio(const StudioSettings& s) {
  std::string why;
  std::optional<std::string> deck;
  if (!s.deck.empty()) {
    deck = read_file_whole(s.deck, why);
    if (!deck) {
      std::cerr << "korven: cannot read input data file '" << s.deck << "': " << why << '\n';
      return ExitStatus::NoInput;
    }
  }
  const std::vector<fs::path> places = page_places();
  std::error_code ec;
  const fs::path* source = nullptr;
  for (const fs::path& p : places) {
    if (fs::is_regular_file(p, ec)) {
      source = &p;
      break;
    }
  }
  if (source == nullptr) {
    std::cerr << "korven: the studio page is not installed with this korven; looked for:\n";
    for (const fs::path& p : places) std::cerr << "  " << p.string() << '\n';
    std::cerr << "The WebAssembly build writes it: cmake --workflow --preset wasm\n";
    return ExitStatus::Unavailable;
  }
  std::optional<std::string> page = read_file_whole(*source, why);
  const std::size_t open = page ? page->find(kDeckElement) : std::string::npos;
  const std::size_t start = open == std::string::npos ? open : open + kDeckElement.size();
  const std::size_t end = open == std::string::npos ? open : page->find("</script>", start);
  if (end == std::string::npos) {
    std::cerr << "korven: '" << source->string() << "' "
              << (page ? "is not the studio page" : "cannot be read: " + why) << '\n';
    return ExitStatus::Unavailable;
  }

  const fs::path html = !s.output.empty() ? fs::path(s.output)
                        : deck ? fs::path(fs::path(s.deck).stem().string() + "-studio.html")
                               : fs::path(kPageName);
  for (const auto& [kept, what] : {std::pair{fs::path(s.deck), "input data file"},
                                   std::pair{*source, "studio page of this korven"}}) {
    if (!kept.empty() && fs::exists(html, ec) && fs::equivalent(html, kept, ec)) {
      std::cerr << "korven: refusing to write the page over the " << what << " '" << kept.string()
                << "'\n";
      return ExitStatus::Usage;
    }
  }
  FileTransaction files;
  if (!files.add(html)) {
    std::cerr << "korven: " << files.error() << '\n';
    return ExitStatus::CantCreate;
  }
  const std::string element =
      deck ? deck_json(fs::path(s.deck).filename().string(), *deck) : std::string("null");
  page->replace(start, end - start, element);
  if (!files.write(0, *page) || !files.commit()) {
    std::cerr << "korven: " << files.error() << '\n';
    return ExitStatus::CantCreate;
  }
  std::cout << "page: " << html.string() << '\n';
  return ExitStatus::Ok;
}

std::string studio_notes() {
  return wrapped(
             "Open the page in a browser: it works from file://, offline, and analyses the wall "
             "on every change. With DECK it opens with DECK analysed, even when the browser "
             "holds a saved session of the studio; without DECK it restores the last session. "
             "The page comes from the installation (share/korven/korven-studio.html beside the "
             "bin folder of korven) or, in a build folder, from build/web/, which the "
             "WebAssembly build writes (cmake --workflow --preset wasm). The page is replaced "
             "whole or not at all.\n",
             0) +
         "\n" +
         exit_status_help({{ExitStatus::Ok, "page written"},
                           {ExitStatus::Usage, "wrong usage"},
                           {ExitStatus::NoInput, "DECK cannot be read"},
                           {ExitStatus::Unavailable,
                            "the studio page is not installed with this korven; the places "
                            "looked at are printed"},
                           {ExitStatus::CantCreate, "the page cannot be written"}},
                          false);
}

}  // namespace

Command add_studio_command(CLI::App& korven) {
  auto settings = std::make_shared<StudioSettings>();
  CLI::App* app = korven.add_subcommand(
      "studio",
      "Writes the studio: one HTML page with the engine in it, where a wall is described in "
      "forms or as a deck and analysed as you type.");
  app->add_option("DECK", settings->deck, "an input data file for the page to open with");
  app->add_option("-o,--output", settings->output,
                  "write the page to HTML (default: korven-studio.html, or DECK's name with "
                  "-studio.html, in the current folder)")
      ->option_text("HTML");
  app->footer(studio_notes());
  return {app, [settings] { return write_studio(*settings); }};
}

}  // namespace korven::cli
