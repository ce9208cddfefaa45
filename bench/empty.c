/* The yardstick of start-up cost: a program that does nothing. */
int main(void) {
    return 0;
}
