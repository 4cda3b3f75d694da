// The program's own start (the same steps as Quillcat's main), ended as soon as
// its main window is exposed. It lives beside Quillcat in bin/ so that it reads
// the same shipped data.

#include "app/HeapReuse.h"
#include "app/QuillcatProgram.h"
#include "tests/bench/ExitOnFirstExpose.h"

#include <QApplication>

int main(int argc, char** argv)
{
    quillcat::keepHeapForReuse();
    QApplication app(argc, argv);
    startupbench::exitOnFirstExpose();
    quillcat::Program program;
    if (program.start() != shell::StartUp::Outcome::Running)
        return 1;
    return app.exec();
}
