# The oracle of the geometry tests: reads one case a line and answers one line each, with numpy.
#   cubic a b c d        -> the sorted real roots of numpy.roots (imaginary part below 1e-7)
#   segments ax ay bx by cx cy dx dy -> "none" or the crossing point (numpy.linalg.solve)
#   gauss r              -> the normalised (2r+1)^2 weights, row by row
import sys
import numpy as np

for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    kind, args = words[0], [float(w) for w in words[1:]]
    if kind == "cubic":
        coefficients = np.trim_zeros(np.array(args), "f")
        if coefficients.size <= 1:
            print("")
            continue
        roots = np.roots(coefficients)
        real = sorted(r.real for r in roots if abs(r.imag) < 1e-7)
        print(" ".join("%.12g" % r for r in real))
    elif kind == "segments":
        a, b, c, d = (np.array(args[i:i + 2]) for i in range(0, 8, 2))
        m = np.array([b - a, c - d]).T
        if abs(np.linalg.det(m)) < 1e-12:
            print("none")
            continue
        t, s = np.linalg.solve(m, c - a)
        if 0 <= t <= 1 and 0 <= s <= 1:
            p = a + t * (b - a)
            print("%.12g %.12g" % (p[0], p[1]))
        else:
            print("none")
    elif kind == "gauss":
        r = int(args[0])
        x = np.exp(-0.5 * ((np.arange(2 * r + 1) - r) / (r / 2.0)) ** 2)
        k = np.outer(x, x)
        k /= k.sum()
        print(" ".join("%.9g" % w for w in k.ravel()))
    sys.stdout.flush()
