// Line settings of a serial port: speed and character frame.
#pragma once

struct LineConfig {
    int baud = 9600;
    int data_bits = 8;
    char parity = 'E';   // 'N', 'E' or 'O'
    int stop_bits = 2;
};
