/* A baseline for kurswandler-batch: the filter a C programmer writes first. strtod, one
 * multiplication in double and snprintf("%.2f") in the German locale (decimal comma), one
 * amount a line through stdio. Inexact by the number rules; only its speed is of interest. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    if (setlocale(LC_ALL, "de_DE.UTF-8") == NULL || strcmp(localeconv()->decimal_point, ",") != 0) {
        fputs("strtod_filter: the de_DE.UTF-8 locale is missing\n", stderr);
        return 2;
    }
    const double rate = strtod("0,78", NULL);
    static char line[1 << 16];
    char text[512];
    while (fgets(line, sizeof line, stdin) != NULL) {
        const double amount = strtod(line, NULL);
        const int length = snprintf(text, sizeof text, "%.2f\n", amount * rate);
        fwrite(text, 1, (size_t)length, stdout);
    }
    return 0;
}
