// Readers of outside input at a size and at ten times that size. A reader whose cost grows
// with its input alone prints a ratio near 10 for the whole read, and near 1 for a call whose
// cost should not depend on the input at all.
//
//   readers_bench [part of a reader's name]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "filemanager/setting_file.h"
#include "platform/system/file_registry.h"
#include "platform/system/hive.h"
#include "platform/word/docx/docx_file.h"
#include "platform/word/docx/zip_package.h"
#include "platform/word/macros/macro_document.h"
#include "platform/word/macros/macro_project.h"

namespace {

namespace fs = std::filesystem;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only the readers whose names hold this, when given.
std::string only;

// Prints one line per reader whose name contains `only`; an empty `only` matches every name,
// because find of an empty string returns 0. It runs the case at n and then at 10n. Each `run`
// builds its own input and returns only the time it measured, so the ratio compares reading costs
// and not setup. For example, 0.02 s and 0.2 s print a ratio of 10.00.
void report(const char* name, const char* aim, const std::function<double(int)>& run, int n) {
  if (std::string(name).find(only) == std::string::npos) return;
  const double small = run(n);
  const double large = run(n * 10);
  std::printf("%-44s %9.4f s %9.4f s  ratio %6.2f  (aim %s)\n", name, small, large, large / small,
              aim);
}

// Builds n sibling keys, key0 to key{n-1}, under the current user's Software key. Each key holds a
// dword value "v" equal to its index, so a reader can check any key it opens.
sys::Hive siblings(int n) {
  sys::Hive hive;
  auto& parent = hive.currentUser.subkeyMade(u"Software");
  for (int i = 0; i < n; ++i) {
    auto& k = parent.subkeyMade(u"key" + base::fromUtf8(std::to_string(i)));
    k.addValue(u"v", sys::RegValue::dword(static_cast<std::uint32_t>(i)));
  }
  return hive;
}

// A package of a main part of those paragraphs, with those relationships of the main part.
std::string docxOf(const std::string& paragraphs, const std::string& relationships) {
  // This one namespace string is used twice: as the xmlns:r of the main part and as the prefix of
  // each relationship Type.
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The package holds four parts: the content types, the package relationships that point at
  // word/document.xml, the main part's own relationships, and the main part wrapping the given
  // paragraphs in w:body.
  word::docx::ZipPackage z;
  z.put("[Content_Types].xml",
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
        "document.main+xml\"/></Types>");
  z.put("_rels/.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
            rels + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  z.put("word/_rels/document.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\">" +
            relationships + "</Relationships>");
  z.put("word/document.xml",
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
        "wordprocessingml/2006/main\" xmlns:r=\"" +
            rels + "\"><w:body>" + paragraphs + "</w:body></w:document>");
  return z.write().value();
}

// Only the read is timed. A failed read aborts, so a broken input cannot show up as a fast one.
double readDocx(const std::string& bytes) {
  return secondsOf([&] {
    if (!word::docx::readPackage(bytes, u"bench.docx").ok()) std::abort();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) only = argv[1];
  // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
  // string literal. The folder holds the registry files of the registry case.
  char pattern[] = "/tmp/readers-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const fs::path folder = pattern;

  report(
      "hive: parse N sibling keys", "10",
      [](int n) {
        // The hive is serialized outside the timed part, so only parseHive is measured.
        const std::string text = sys::serializeHive(siblings(n));
        return secondsOf([&] {
          if (!sys::parseHive(text)) std::abort();
        });
      },
      5000);

  // The same keys listed in descending order: the open must not depend on the order.
  report(
      "hive: parse N sibling keys, descending", "10",
      [](int n) {
        // The serialized text is cut into blocks. Each block starts at a "key 2 " and runs to the
        // next one, or to the final "end\n" when there is no next one. The blocks are joined in
        // reverse, between the unchanged header and trailer.
        std::string text = sys::serializeHive(siblings(n));
        const std::size_t first = text.find("key 2 ");
        const std::size_t end = text.rfind("end\n");
        std::vector<std::string> keys;
        for (std::size_t at = first; at < end;) {
          std::size_t next = text.find("key 2 ", at + 1);
          // A match past the trailer, or no match at all, ends the block at the trailer. Otherwise
          // the last block would take in "end\n".
          if (next == std::string::npos || next > end) next = end;
          keys.push_back(text.substr(at, next - at));
          at = next;
        }
        std::string reversed = text.substr(0, first);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed += *k;
        reversed += text.substr(end);
        return secondsOf([&] {
          if (!sys::parseHive(reversed)) std::abort();
        });
      },
      5000);

  // Files of the first form spell each key's whole path, in whatever order they were written.
  report(
      "hive: parse N first-form keys, descending", "10",
      [](int n) {
        // Written by hand: a header line, the parent key, then children from key{n-1} down to
        // key0. Each child spells its full path and carries its dword value.
        std::string text = "suite registry hive 1\nkey \"HKEY_CURRENT_USER\" \"Software\"\n";
        for (int i = n - 1; i >= 0; --i) {
          text += "key \"HKEY_CURRENT_USER\" \"Software\" \"key" + std::to_string(i) +
                  "\"\nvalue \"v\" dword " + std::to_string(i) + "\n";
        }
        text += "end\n";
        return secondsOf([&] {
          if (!sys::parseHive(text)) std::abort();
        });
      },
      5000);

  report(
      "registry: 2,000 reads among N sibling keys", "1",
      [&](int n) {
        // The file name includes n, so the small and large runs write separate files.
        const fs::path file = folder / ("hive-" + std::to_string(n));
        {
          std::FILE* f = std::fopen(file.c_str(), "w");
          const std::string text = sys::serializeHive(siblings(n));
          std::fwrite(text.data(), 1, text.size(), f);
          std::fclose(f);
        }
        sys::FileRegistry reg(file);
        // Opening a key once, before timing, makes the registry do its first parse of the file.
        // The timed loop then measures lookups only, which is why the aim is a ratio of 1.
        reg.openKey(sys::Root::currentUser, u"Software", sys::access::read);  // the first parse
        return secondsOf([&] {
          for (int i = 0; i < 2000; ++i) {
            // i*7 % n spreads the 2000 reads over the keys and always stays within 0 to n-1. For
            // example, with n = 5000 and i = 1999, 13993 % 5000 gives key3993.
            auto k = reg.openKey(sys::Root::currentUser,
                                 u"Software\\key" + base::fromUtf8(std::to_string(i * 7 % n)),
                                 sys::access::read);
            // A read that does not succeed aborts the run, so every timed read is a real hit.
            if (reg.queryValue(k.key, u"v").status != sys::RegStatus::success) std::abort();
          }
        });
      },
      5000);

  // Each parse starts from an empty current job. The predicate accepts every string it is given.
  // Only the call to parseSetting is timed.
  auto parse = [](const std::u16string& text) {
    filemanager::Job current;
    return secondsOf([&] {
      auto loaded = filemanager::parseSetting(
          text, current, [](const std::u16string&) { return true; }, 46000);
      if (!loaded.loaded) std::abort();
    });
  };
  // Builds the formatted text of a job with `pairs` folder pairs and `entries` file patterns,
  // prefixed by `blanks` form feeds. For example, settingWith(1, 1, 3) is three '\f' followed by
  // the formatted one-pair, one-pattern job.
  auto settingWith = [](int pairs, int entries, int blanks) {
    filemanager::Job job;
    for (int i = 0; i < pairs; ++i) {
      const std::u16string n = base::fromUtf8(std::to_string(i));
      job.folders.push_back({u"/source/" + n, u"/target/" + n});
    }
    for (int i = 0; i < entries; ++i)
      job.patterns.push_back(u"name" + base::fromUtf8(std::to_string(i)) + u".txt");
    return std::u16string(static_cast<std::size_t>(blanks), u'\f') +
           *filemanager::formatSetting(job);
  };
  report(
      "setting file: N leading form feeds", "10",
      [&](int n) { return parse(settingWith(1, 1, n)); }, 40000);
  report(
      "setting file: N folder pairs", "10", [&](int n) { return parse(settingWith(n, 1, 0)); },
      10000);
  report(
      "setting file: N file-list entries", "10", [&](int n) { return parse(settingWith(1, n, 0)); },
      2000);

  // A macro that builds a text and reads it back every turn: its cost must follow its work.
  report(
      "macro: N turns of append and read back", "10",
      [](int n) {
        // Each turn of the loop appends one "x" to s and then reads its length and last character.
        // The work per turn stays the same, so n turns should cost about n times one turn.
        word::MacroProject project;
        project.addComponent(
            word::ComponentType::standardModule, u"Module1",
            u"Sub Main()\r\nFor i = 1 To " + base::fromUtf8(std::to_string(n)) +
                u"\r\ns = s & \"x\"\r\nn = Len(s) & Right(s, 1)\r\nNext\r\nEnd Sub");
        word::MemoryMacroDocument document(u"Doc1.docx", u"/tmp/Doc1.docx");
        return secondsOf([&] {
          if (!project.run(u"Module1", u"Main", {}, document).ok()) std::abort();
        });
      },
      20000);

  // What a document repeats: each costs the reader the same however many came before.
  report(
      "docx: N links to bookmarks", "10",
      [](int n) {
        // Each paragraph links to the bookmark b<i>, and no such bookmark is defined. The main
        // part is given no relationships.
        std::string body;
        for (int i = 0; i < n; ++i) {
          body += "<w:p><w:hyperlink w:anchor=\"b" + std::to_string(i) +
                  "\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>";
        }
        return readDocx(docxOf(body, ""));
      },
      40000);
  report(
      "docx: N links by relationship", "10",
      [](int n) {
        std::string body, rels;
        for (int i = 0; i < n; ++i) {
          // The ids run from rId10 upward, one per link. Each id is matched by exactly one
          // Relationship entry with an external target.
          const std::string id = "rId" + std::to_string(i + 10);
          body += "<w:p><w:hyperlink r:id=\"" + id +
                  "\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>";
          rels += "<Relationship Id=\"" + id +
                  "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "hyperlink\" Target=\"https://example.com/" +
                  std::to_string(i) + "\" TargetMode=\"External\"/>";
        }
        return readDocx(docxOf(body, rels));
      },
      10000);
  report(
      "docx: N bookmark ends without a start", "10",
      [](int n) {
        // Each bookmarkEnd has an id that no bookmarkStart uses.
        std::string body;
        for (int i = 0; i < n; ++i) {
          body += "<w:p><w:r><w:t>x</w:t></w:r><w:bookmarkEnd w:id=\"" + std::to_string(i) +
                  "\"/></w:p>";
        }
        return readDocx(docxOf(body, ""));
      },
      16000);

  // The error_code overload keeps a failed removal from throwing. The exit status is 0 either way.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
