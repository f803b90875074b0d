// Process entry; the start-up sequence lives in shell/devadodu.cpp.
int devadodu_main(int argc, char** argv);

int main(int argc, char** argv) { return devadodu_main(argc, argv); }
