// Quillcat: the cataloguing client. Its start lives in QuillcatProgram, which
// the program test runs as well.

#include "app/HeapReuse.h"
#include "app/QuillcatApplication.h"
#include "app/QuillcatProgram.h"

int main(int argc, char** argv)
{
    quillcat::keepHeapForReuse();
    quillcat::Application app(argc, argv);
    quillcat::Program program;
    if (program.start() != shell::StartUp::Outcome::Running)
        return 0;
    return app.exec();
}
