# Independent reference values: plain row/column math, Gauss-Jordan inverse, textbook OpenGL forms.
import math
def I(): return [[1.0 if r==c else 0.0 for c in range(4)] for r in range(4)]
def mul(A,B): return [[sum(A[r][k]*B[k][c] for k in range(4)) for c in range(4)] for r in range(4)]
def colmajor(A): return [A[r][c] for c in range(4) for r in range(4)]
def inv(A):
    n=4; M=[row[:]+I()[i] for i,row in enumerate(A)]
    for c in range(n):
        p=max(range(c,n),key=lambda r:abs(M[r][c])); M[c],M[p]=M[p],M[c]
        pv=M[c][c]; M[c]=[v/pv for v in M[c]]
        for r in range(n):
            if r!=c:
                f=M[r][c]; M[r]=[a-f*b for a,b in zip(M[r],M[c])]
    return [row[4:] for row in M]
def rx(a): c,s=math.cos(a),math.sin(a); return [[1,0,0,0],[0,c,-s,0],[0,s,c,0],[0,0,0,1]]
def ry(a): c,s=math.cos(a),math.sin(a); return [[c,0,s,0],[0,1,0,0],[-s,0,c,0],[0,0,0,1]]
def rz(a): c,s=math.cos(a),math.sin(a); return [[c,-s,0,0],[s,c,0,0],[0,0,1,0],[0,0,0,1]]
def rodrigues(a,x,y,z):  # counter-clockwise rotation about a unit axis
    c,s=math.cos(a),math.sin(a); k=1-c
    return [[x*x*k+c, x*y*k-z*s, x*z*k+y*s,0],[x*y*k+z*s,y*y*k+c,y*z*k-x*s,0],[x*z*k-y*s,y*z*k+x*s,z*z*k+c,0],[0,0,0,1]]
def persp(fovy,aspect,n,f):
    t=1/math.tan(fovy/2); return [[t/aspect,0,0,0],[0,t,0,0],[0,0,(f+n)/(n-f),2*f*n/(n-f)],[0,0,-1,0]]
def ortho(l,r,b,t,n,f): return [[2/(r-l),0,0,-(r+l)/(r-l)],[0,2/(t-b),0,-(t+b)/(t-b)],[0,0,-2/(f-n),-(f+n)/(f-n)],[0,0,0,1]]
def frustum(l,r,b,t,n,f): return [[2*n/(r-l),0,(r+l)/(r-l),0],[0,2*n/(t-b),(t+b)/(t-b),0],[0,0,-(f+n)/(f-n),-2*f*n/(f-n)],[0,0,-1,0]]
def norm(v): L=math.sqrt(sum(x*x for x in v)); return [x/L for x in v]
def cross(a,b): return [a[1]*b[2]-a[2]*b[1],a[2]*b[0]-a[0]*b[2],a[0]*b[1]-a[1]*b[0]]
def lookat(e,c,u):
    f=norm([c[i]-e[i] for i in range(3)]); u=norm(u); s=cross(f,u); uu=cross(s,f)  # s left unnormalised
    L=[[s[0],s[1],s[2],0],[uu[0],uu[1],uu[2],0],[-f[0],-f[1],-f[2],0],[0,0,0,1]]
    T=I(); T[0][3]=-e[0]; T[1][3]=-e[1]; T[2][3]=-e[2]; return mul(L,T)
def lit(v):
    t="%.9g"%v
    if "." not in t and "e" not in t: t+=".0"
    return t+"f"
def fmt(A): return "{" + ", ".join(lit(v) for v in colmajor(A)) + "}"
A=[[2,0,1,3],[1,3,0,-1],[0,1,4,2],[0,0,0,1]]
rows = [
 ("perspective", "m.initWithPerspective(1.0f, 1.5f, 0.5f, 100.0f)", persp(1.0,1.5,0.5,100.0)),
 ("ortho", "m.initWithOrtho(-2.0f, 6.0f, -1.0f, 3.0f, 0.1f, 50.0f)", ortho(-2,6,-1,3,0.1,50)),
 ("frustum", "m.initWithFrustum(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 20.0f)", frustum(-1,2,-0.5,1.5,1,20)),
 ("rotationZIsClockwise", "m.initWithRotationZ(0.7f)", rz(-0.7)),
 ("rotationXIsClockwise", "m.initWithRotationX(0.4f)", rx(-0.4)),
 ("rotationYIsClockwise", "m.initWithRotationY(1.1f)", ry(-1.1)),
 ("rotationAxisIsClockwise", "m.initWithRotationAxis(0.9f, 0.6f, 0.0f, 0.8f)", rodrigues(-0.9,0.6,0,0.8)),
 ("eulerIsCounterClockwise", "m.initWithEulerAngles(0.3f, 0.2f, 0.1f)", mul(mul(rx(0.3),ry(0.2)),rz(0.1))),
 ("inverse", "m.initWithInverse(sample)", inv(A)),
 ("lookAt", "m.lookAt(1.0f, 2.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f)", lookat([1,2,5],[0,0,0],[0,1,0])),
 ("lookAtPerpendicularUp", "m.lookAt(0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f)", lookat([0,0,5],[0,0,0],[0,1,0])),
 ("product", "KMatrix::multiply(m, sample, rotation)", mul(A, rz(-0.7))),
]
print("// sample:", fmt(A))
for name, code, M in rows: print('    {"%s", [](KMatrix& m) { %s; }, %s},' % (name, code, fmt(M)))
