// wordfen: segments a text file with a lexicon folder, as the library does,
// and writes the words (optionally tagged) to standard output.
//
//   wordfen [--tags] [--tag-sep TEXT] [--word-sep TEXT] [--encoding gbk|utf-8]
//           LEXICON-FOLDER [FILE|-]

#include "SentenceFeeder.h"
#include "TextCodec.h"

#include "segmenter/Segmenter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The separators are kept here as typed. main converts them to GBK for a UTF-8 run and only then
// copies them into style, so the feeder sees the converted text.
struct Options
{
    wordfen::OutputStyle style;
    std::string tagSep = "/";
    std::string wordSep = "  ";
    bool utf8 = false;
    std::string folder;
    std::string file = "-";
};

int usage()
{
    std::cerr << "usage: wordfen [--tags] [--tag-sep TEXT] [--word-sep TEXT] [--encoding gbk|utf-8] "
                 "LEXICON-FOLDER [FILE|-]\n";
    return 2;
}

// Returns false for an unusable command line, which main answers with the usage text. Options may
// stand before, between or after the positional arguments; "--tags lex" leaves file at "-",
// standard input.
bool parse(int argc, char** argv, Options& o)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--tags") {
            o.style.withTags = true;
        } else if (a == "--tag-sep" && hasValue) {
            o.tagSep = argv[++i];
        } else if (a == "--word-sep" && hasValue) {
            o.wordSep = argv[++i];
        } else if (a == "--encoding" && hasValue) {
            const std::string e = argv[++i];
            if (e != "gbk" && e != "utf-8")
                return false;
            o.utf8 = e == "utf-8";
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // An option whose value is missing ends here too: in "lex --tag-sep" hasValue is
            // false, so no branch above takes it.
            return false;
        } else if (positional == 0) {
            o.folder = a, ++positional;
        } else if (positional == 1) {
            o.file = a, ++positional;
        } else {
            return false;
        }
    }
    return positional >= 1;
}

// Reads a stream in pieces.
template <typename F>
void readAll(FILE* in, F&& piece)
{
    // The views handed to piece point into this buffer and hold only until the next fread, so a
    // callback must copy what it wants to keep.
    std::string block(1 << 16, '\0');
    while (const std::size_t n = std::fread(block.data(), 1, block.size(), in))
        piece(std::string_view(block.data(), n));
}

// A UTF-8 input is checked whole before anything is written; standard input is
// kept in a temporary file for the second reading.
FILE* checkedUtf8(FILE* in, bool fromStdin)
{
    // A pipe cannot be rewound, so only standard input needs the copy; a named file is read twice.
    FILE* copy = fromStdin ? std::tmpfile() : nullptr;
    wordfen::Utf8Check check;
    readAll(in, [&](std::string_view piece) {
        check.feed(piece);
        if (copy)
            std::fwrite(piece.data(), 1, piece.size(), copy);
    });
    // An input that stops inside a character shows up only in finish(), so the verdict waits until
    // the last piece was fed.
    if (!check.finish()) {
        std::cerr << "error: byte " << check.faultAt() << ": not UTF-8\n";
        if (copy)
            std::fclose(copy);
        return nullptr;
    }
    FILE* again = copy ? copy : in;
    std::rewind(again);
    return again;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    wordfen::TextCodec codec;
    // The source is a temporary copy because the result goes into the same string the text comes
    // from.
    if (o.utf8
        && (!codec.textToGbk(std::string(o.tagSep), o.tagSep)
            || !codec.textToGbk(std::string(o.wordSep), o.wordSep))) {
        std::cerr << "error: a separator has no GBK form\n";
        return 2;
    }
    o.style.tagSep = o.tagSep;
    o.style.wordSep = o.wordSep;

    auto segmenter = std::make_unique<wordfen::Segmenter>();
    // The folder is passed on with exactly one closing slash: in /data both "lex" and "lex/"
    // become "/data/lex/".
    std::string folder = std::filesystem::absolute(o.folder).lexically_normal().string();
    if (folder.back() != '/')
        folder += '/';
    if (!segmenter->load(folder)) {
        for (const std::string& e : segmenter->loadErrors())
            std::cerr << "error: " << e << "\n";
        return 1;
    }

    const bool fromStdin = o.file == "-";
    FILE* in = fromStdin ? stdin : std::fopen(o.file.c_str(), "rb");
    if (!in) {
        std::cerr << "error: cannot open " << o.file << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    if (o.utf8 && !(in = checkedUtf8(in, fromStdin)))
        return 2;

    std::string utf8;
    // The feeder hands out GBK; a UTF-8 run converts it back here, reusing utf8 as the buffer.
    auto write = [&](std::string_view gbk) {
        if (o.utf8 && codec.toUtf8(gbk, utf8))
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        else
            std::fwrite(gbk.data(), 1, gbk.size(), stdout);
    };
    wordfen::SentenceFeeder feeder(*segmenter, o.style, write);
    if (!o.utf8) {
        readAll(in, [&](std::string_view piece) { feeder.feed(piece); });
    } else {
        // A character without a GBK form ends the text before it and stands
        // as a word of its own, tagged x.
        readAll(in, [&](std::string_view piece) {
            codec.toGbk(
                piece, [&](std::string_view gbk) { feeder.feed(gbk); },
                [&](std::string_view foreign) {
                    // The feeder may still hold text from before this character; finishing it
                    // first keeps the output in input order.
                    feeder.finish();
                    // These bytes are UTF-8 already and must bypass write, which takes its input
                    // for GBK, as the tag and separator are.
                    std::fwrite(foreign.data(), 1, foreign.size(), stdout);
                    if (o.style.withTags)
                        write(std::string(o.tagSep) + "x");
                    write(o.wordSep);
                    feeder.countWord();
                });
        });
    }
    feeder.finish();
    // The test is on the pointer, not on fromStdin: a UTF-8 run on standard input holds the
    // temporary file here, and that must be closed.
    if (in != stdin)
        std::fclose(in);
    std::fflush(stdout);
    std::cerr << "words " << feeder.words() << "\n";
    return 0;
}
