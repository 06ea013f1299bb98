# Integer range sets: the code points a face covers and those fallback still wants.
