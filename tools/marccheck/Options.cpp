/*
 * Reads the command line into Options in one pass, where a letter option takes the next argument
 * as its value and other arguments are files. The first bad argument ends the pass with false,
 * leaving the options read so far already stored.
 */
#include "tools/marccheck/Options.h"

#include <cstdio>

namespace {

bool toNumber(const QString& text, int* out)
{
    bool ok = false;
    *out = text.toInt(&ok);
    return ok;
}

bool parseType(const QString& text, Options* o)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Splitting gives at least one part, so parts[0] exists; an empty one fails as a number. "3,1"
    // sets both numbers, "3" leaves subtype as it was.
    if (parts.size() > 2 || !toNumber(parts[0], &o->doctype))
        return false;
    return parts.size() == 1 || toNumber(parts[1], &o->subtype);
}

bool parseJobs(const QString& text, Options* o)
{
    return toNumber(text, &o->jobs) && o->jobs >= 1 && o->jobs <= kMostJobs;
}

} // namespace

int usage()
{
    std::fprintf(stderr, "usage: marccheck [-f CHARSET] [-F FORMAT] [-g GROUP] [-t TYPE[,SUBTYPE]] "
                         "[-l LEVEL] [-c SELECTION] [-s FILE.reg] [-j JOBS] FILE...\n");
    return 2;
}

bool parseArguments(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool takesValue = a.size() == 2 && a.at(0) == QLatin1Char('-')
                                && QStringLiteral("fFgtlcsj").contains(a.at(1));
        if (takesValue && i + 1 >= args.size())
            return false;
        // A lone "-" counts as a file name, while a joined form such as "-j4" is refused.
        if (!takesValue) {
            if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
                return false;
            o->files.append(a);
            continue;
        }
        // The value is taken as it stands, even with a leading dash, so "-g -1" works.
        const QString v = args[++i];
        switch (a.at(1).toLatin1()) {
        case 'f': o->charset = v; break;
        case 'F': o->format = v; break;
        case 'g':
            if (!toNumber(v, &o->group))
                return false;
            break;
        case 't':
            if (!parseType(v, o))
                return false;
            break;
        case 'l': o->level = v; break;
        case 'c': o->selection = v; break;
        case 'j':
            if (!parseJobs(v, o))
                return false;
            break;
        // Only -s gets here, as takesValue admits no other letter without a case.
        default: o->regFiles.append(v); break;
        }
    }
    return !o->files.isEmpty();
}
