within KVReader;
package JSON "Read values from a JSON parameter file by dotted path"
  extends Modelica.Icons.FunctionsPackage;

  pure function getReal "Real number at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as controller.limits.max";
    output Real value "The number, with . as the decimal separator";
  external "C" value = KV_getDoubleFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as a real number. <code>2.5</code>,
<code>&quot;2.5&quot;</code>, <code>-1e-3</code> and <code>12</code> are read; the decimal
separator is always <code>.</code>, whatever the language settings of the computer. An empty
value (<code>&quot;&quot;</code>) reads as 0.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value, and with <code>Error when
reading double value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the
whole value is not a number (<code>1450 rpm</code>, <code>true</code>).
</p>
</html>"));
  end getReal;

  pure function getInteger "Integer at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as sensor.stages";
    output Integer value "The integer";
  external "C" value = KV_getIntFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as an integer: decimal digits with an optional sign.
An empty value reads as 0; a value beyond &plusmn;2147483647 is cut to that limit without a
message. Use <code>annotation(Evaluate=true)</code> on a parameter that sizes an array
(see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>).
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value, and with <code>Error when
reading int value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the
whole value is not an integer (<code>2.0</code>, <code>1e3</code>, <code>0x10</code>).
</p>
</html>"));
  end getInteger;

  pure function getString "Text at a dotted path"
    extends Modelica.Icons.Function;
    input KVReader.JSONFile file "JSON parameter file";
    input String path "Names joined by dots, such as pump.name";
    output String value "The text, exactly as it stands in the file";
  external "C" value = KV_getStringFromJSON(file, path)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value that <code>path</code> names, as text: the characters between the double quotes, or
an unquoted value such as <code>true</code> or <code>2.5</code> as it is written. Escape
sequences are not decoded: a backslash stays in the text.
</p>
<p>
Stops with <code>Error when reading element &quot;<i>path</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the path names no value.
</p>
</html>"));
  end getString;

  annotation (Documentation(info="<html>
<p>
Functions that read one value of a <a href=\"modelica://KVReader.JSONFile\">JSONFile</a>. A
value is named by the names of the objects around it and its own name, joined by dots: in
</p>
<pre>
{
  &quot;controller&quot;: {
    &quot;limits&quot;: {
      &quot;max&quot;: 1.0
    }
  }
}
</pre>
<p>
<code>KVReader.JSON.getReal(file, &quot;controller.limits.max&quot;)</code> gives 1.0. The whole
path must match, and names are compared exactly, upper and lower case apart.
<a href=\"modelica://KVReader.UsersGuide.JSONFiles\">JSON files</a> tells which parts of a JSON
file can be read.
</p>
</html>"));
end JSON;
