#!/usr/bin/env python3
"""Decodes encoded polylines read from standard input, one per line, by the published
Encoded Polyline Algorithm: 5-bit chunks from the least significant end, each plus 63,
0x20 marking that another chunk follows; the low bit of a value is its sign (the rest is
inverted for negatives); every point after the first is a difference from the one before.
Writes one line per point: the two coordinates in whole 1/100000 degree, "first,second".
A polyline line is followed by an empty output line."""

import sys


def decode_values(text):
    values = []
    index = 0
    while index < len(text):
        result = 0
        shift = 0
        while True:
            if index >= len(text):
                raise ValueError("polyline ends inside a value")
            chunk = ord(text[index]) - 63
            index += 1
            if chunk < 0 or chunk > 63:
                raise ValueError("character outside the code: %r" % text[index - 1])
            result |= (chunk & 0x1F) << shift
            shift += 5
            if chunk < 0x20:
                break
        values.append(~(result >> 1) if result & 1 else result >> 1)
    return values


def decode(text):
    values = decode_values(text)
    if len(values) % 2:
        raise ValueError("odd count of values")
    points = []
    first = second = 0
    for i in range(0, len(values), 2):
        first += values[i]
        second += values[i + 1]
        points.append((first, second))
    return points


def main():
    for line in sys.stdin.read().splitlines():
        for first, second in decode(line):
            print("%d,%d" % (first, second))
        print()


if __name__ == "__main__":
    main()
