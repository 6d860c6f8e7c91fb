// A static library that links the pictures and nothing else uses from it, as a layer would.
int ResourcesProbe() { return 1; }
