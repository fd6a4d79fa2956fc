technique T {
 pass {
  ZFunc = inf;
  CullMode = 4294967296;
  SrcBlend = 1e30;
  vertex <<<
void main() {}
>>>
  fragment <<<
void main() {}
>>>
 }
}
