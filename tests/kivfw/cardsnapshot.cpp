// An empty program that exits at once with status zero.
int main(){}
