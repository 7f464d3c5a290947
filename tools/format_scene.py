#!/usr/bin/env python3
# Rewrites a scene or template file with two-space indents and number arrays on one line.
import json,sys,re
p=sys.argv[1]; d=json.load(open(p))
s=json.dumps(d,indent=2,ensure_ascii=False)
# numbers-only arrays on one line
s=re.sub(r'\[\s+((?:-?[\d.e+-]+,\s+)*-?[\d.e+-]+)\s+\]', lambda m: '['+re.sub(r',\s+',', ',m.group(1))+']', s)
open(p,'w').write(s+'\n')
