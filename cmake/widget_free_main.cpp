// The program a widget-free library is linked into whole (cmake/QuillonLayering.cmake):
// it runs nothing; that it links at all is the check.
int main()
{
    return 0;
}
