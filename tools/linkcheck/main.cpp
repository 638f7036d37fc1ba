// Nothing to run: this program exists to be linked (see CMakeLists.txt). Every object of the
// model library is in it, so the link resolves all of them against the window-free framework.
int main()
{
    return 0;
}
